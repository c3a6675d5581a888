/*
 * Keeps one process-wide table from page name to class names: registration appends to it and
 * lookup returns a copy.
 */
#include "forms/Design.h"

#include <map>

namespace {
std::map<std::string, std::vector<std::string>>& Palette() {
    // Built on first call, so registrations made during static initialisation find it ready.
    static std::map<std::string, std::vector<std::string>> pages;
    return pages;
}
}  // namespace

void RegisterComponents(const std::string& page, std::initializer_list<const char*> classNames) {
    auto& list = Palette()[page];
    for (const char* name : classNames) list.emplace_back(name);
}

std::vector<std::string> ComponentsOnPage(const std::string& page) {
    auto it = Palette().find(page);
    return it == Palette().end() ? std::vector<std::string>{} : it->second;
}
