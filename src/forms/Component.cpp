/*
 * Keeps the tree of owned components and the table of classes that can be created by name. A
 * component joins its owner's list when constructed and leaves it when destroyed.
 */
#include "forms/Component.h"

#include <algorithm>
#include <map>

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    // Ends the life tokens first, so code that runs while the children are freed already sees this
    // component as gone.
    FAlive.reset();
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        delete last;  // its destructor removes it from FComponents
    }
    if (FOwner) {
        auto& list = FOwner->FComponents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (c->FName == name) return c;
    return nullptr;
}

bool TComponent::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Name") {
        FName = value.AsString();
        return true;
    }
    return false;
}

namespace {
std::map<std::string, TComponentFactory>& ClassRegistry() {
    // Built on first use, because static TRegisterClass objects in other source files may register
    // before this file's own statics exist.
    static std::map<std::string, TComponentFactory> registry;
    return registry;
}
}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    ClassRegistry()[className] = std::move(factory);
}

const TComponentFactory* FindComponentClass(const std::string& className) {
    auto it = ClassRegistry().find(className);
    return it == ClassRegistry().end() ? nullptr : &it->second;
}
