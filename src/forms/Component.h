#pragma once
// Components: named objects owned by other components. The owner decides a
// component's lifetime; a control's parent (TControl) decides where it is
// drawn. The two are kept apart.
#include "forms/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComponent;
class TForm;
class TPropertyValue;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;  // frees owned components, newest first
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual const char* ClassName() const { return "TComponent"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(size_t(index)); }
    TComponent* FindComponent(const std::string& name) const;

    // Layout reading: applies one stored property. Returns false when the
    // class has no property of that name; throws EReadError on a bad value.
    virtual bool ReadProperty(const std::string& name, const TPropertyValue& value);
    // True while a layout is being applied to this component; the reader
    // sets it when it creates the component and Loaded() clears it.
    bool Loading() const { return FLoading; }
    void BeginLoading() { FLoading = true; }
    // Called once the layout has set every property of this component.
    virtual void Loaded() { FLoading = false; }

    // True until destruction begins; lets callers notice a handler that
    // freed its own component.
    std::weak_ptr<void> LifeToken() const { return FAlive; }

private:
    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    bool FLoading = false;
    std::shared_ptr<void> FAlive = std::make_shared<int>(0);
};

// Classes created by name when a layout is read. Each class joins in its
// own .cpp with a static TRegisterClass.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(const std::string& className, TComponentFactory factory);
// Null when no class of that name is registered.
const TComponentFactory* FindComponentClass(const std::string& className);

template <class T>
struct TRegisterClass {
    explicit TRegisterClass(const char* className) {
        RegisterComponentClass(className, [](TComponent* owner) { return new T(owner); });
    }
};

// One stored property value while a layout is read; its accessors throw
// EReadError naming the layout, the component and the property.
class TPropertyValue {
public:
    virtual ~TPropertyValue() = default;
    virtual int AsInt() const = 0;
    virtual bool AsBool() const = 0;
    virtual std::string AsString() const = 0;       // UTF-8 as stored
    virtual std::string AsText() const = 0;         // converted to Windows-1250
    virtual TColor AsColor() const = 0;              // "clBlack", "#RRGGBB" or a number
    virtual TFont AsFont(const TFont& base) const = 0;
    virtual TNotifyEvent AsNotifyEvent() const = 0;  // a handler the form publishes
    virtual TCloseQueryEvent AsCloseQueryEvent() const = 0;
    // Raises EReadError naming the property, with `reason`.
    [[noreturn]] virtual void Fail(const std::string& reason) const = 0;
};
