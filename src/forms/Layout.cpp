/*
 * Builds a form from its stored JSON layout. ReadFormLayout parses the bytes and hands the tree to
 * a TLayoutReader, which applies the form's own properties and then walks the nested "Controls"
 * lists depth-first, creating each component, storing it in the form's field and giving a control
 * its parent before reading its properties. Each value reaches ReadProperty as a TJsonValue, which
 * checks its type and names the culprit on failure. BeginLoading is called on the form and on each
 * component before its properties are read; Loaded follows only once the whole tree is in place.
 */
#include "forms/Layout.h"

#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/Resources.h"
#include "forms/Text.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

struct TNamedColor {
    const char* Name;
    TColor Value;
};
constexpr TNamedColor NamedColors[] = {
    {"clBlack", clBlack}, {"clWhite", clWhite}, {"clRed", clRed}, {"clGray", clGray},
    {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
};

// Refers to the JSON node and the form without copying them, so it is good only while the parsed
// tree lives; ApplyProperties makes one on the stack for each property.
class TJsonValue final : public TPropertyValue {
public:
    TJsonValue(const Json& node, TForm& form, const std::string& where)
        : FNode(node), FForm(form), FWhere(where) {}

    [[noreturn]] void Fail(const std::string& reason) const override {
        throw EReadError(FWhere + ": " + reason);
    }
    int AsInt() const override {
        // Only a number written as an integer passes: 12.0 is stored as floating point and is
        // refused.
        if (!FNode.is_number_integer()) Fail("expected an integer");
        const auto v = FNode.get<std::int64_t>();
        // Tested on the 64-bit value, so the narrowing below cannot change it.
        if (v < -1000000 || v > 1000000) Fail("integer out of range");
        return int(v);
    }
    bool AsBool() const override {
        if (!FNode.is_boolean()) Fail("expected true or false");
        return FNode.get<bool>();
    }
    std::string AsString() const override {
        if (!FNode.is_string()) Fail("expected a string");
        return FNode.get<std::string>();
    }
    std::string AsText() const override { return Utf8ToCp1250(AsString()); }
    TColor AsColor() const override {
        // A numeric colour is held to AsInt's range, so 16777215 fails where "#FFFFFF" is
        // accepted.
        if (FNode.is_number_integer()) return TColor(AsInt());
        const std::string s = AsString();
        for (const auto& c : NamedColors)
            if (s == c.Name) return c.Value;
        // Red comes first: "#FF8000" becomes red 255, green 128, blue 0. The digits are checked
        // beforehand because stoul stops quietly at the first bad character and would read
        // "12x456" as 0x12.
        if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            const unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
            return RGBToColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
        }
        Fail("unknown colour \"" + s + "\"");
    }
    TFont AsFont(const TFont& base) const override {
        if (!FNode.is_object()) Fail("expected a font object");
        // Members the layout leaves out keep the base font's values.
        TFont font = base;
        for (const auto& [key, value] : FNode.items()) {
            TJsonValue v(value, FForm, FWhere + "." + key);
            if (key == "Name") font.Name = v.AsString();
            else if (key == "Height") font.Height = v.AsInt();
            else if (key == "Color") font.Color = v.AsColor();
            else if (key == "Bold") font.Bold = v.AsBool();
            else Fail("unknown font property \"" + key + "\"");
        }
        // Checked after the loop, so a height inherited from the base must lie in 1 to 500 too.
        if (font.Height <= 0 || font.Height > 500) Fail("font height out of range");
        return font;
    }
    TNotifyEvent AsNotifyEvent() const override {
        const std::string name = AsString();
        const TPublishedTable* table = FForm.Published();
        // A form without a table and a table without the name both end in an empty event, which
        // fails below.
        TNotifyEvent e = table ? table->FindNotify(FForm, name) : TNotifyEvent{};
        if (!e) Fail(std::string("the form ") + FForm.ClassName() + " has no handler \"" + name + "\"");
        return e;
    }
    TCloseQueryEvent AsCloseQueryEvent() const override {
        const std::string name = AsString();
        const TPublishedTable* table = FForm.Published();
        TCloseQueryEvent e = table ? table->FindCloseQuery(FForm, name) : TCloseQueryEvent{};
        if (!e) Fail(std::string("the form ") + FForm.ClassName() + " has no close-query handler \"" + name + "\"");
        return e;
    }

private:
    const Json& FNode;
    TForm& FForm;
    std::string FWhere;
};

class TLayoutReader {
public:
    TLayoutReader(TForm& form, std::string source) : FForm(form), FSource(std::move(source)) {}

    void Read(const Json& root) {
        if (!root.is_object()) Fail("the layout is not a JSON object");
        const std::string cls = StringMember(root, "Class", "the form");
        if (cls != FForm.ClassName())
            Fail("the layout is for class " + cls + ", not " + FForm.ClassName());
        const auto name = root.find("Name");
        // A missing name is no error for the form: "form" then stands in for it in messages.
        const std::string formName = name != root.end() && name->is_string() ? name->get<std::string>() : "form";
        FForm.BeginLoading();
        ApplyProperties(FForm, root, formName);
        ReadChildren(root, &FForm, formName);
        // A field the form publishes but the layout leaves empty would
        // fail later, far from its cause.
        if (const TPublishedTable* table = FForm.Published())
            for (int i = 0; i < table->FieldCount(); ++i)
                if (!FNames.contains(table->FieldName(i)))
                    Fail(table->FieldName(i) + ": the form " + FForm.ClassName() +
                         " publishes this field, but the layout has no component of this name");
        // Reached only when every published field has its component. Components follow in creation
        // order, so a parent's Loaded runs before its children's.
        FForm.Loaded();
        for (TComponent* c : FCreated) c->Loaded();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw EReadError(FSource + ": " + what); }

    std::string StringMember(const Json& node, const char* key, const std::string& who) const {
        auto it = node.find(key);
        if (it == node.end() || !it->is_string()) Fail(who + " has no \"" + key + "\" string");
        return it->get<std::string>();
    }

    void ApplyProperties(TComponent& component, const Json& node, const std::string& who) {
        // ordered_json keeps the order of the file, so properties are applied as written. "Name"
        // is not skipped, so ReadProperty has to accept it as well.
        for (const auto& [key, value] : node.items()) {
            if (key == "Class" || key == "Controls") continue;
            TJsonValue v(value, FForm, FSource + ": " + who + "." + key);
            if (!component.ReadProperty(key, v))
                Fail(who + ": " + component.ClassName() + " has no property \"" + key + "\"");
        }
    }

    void ReadChildren(const Json& node, TWinControl* parent, const std::string& parentName) {
        auto it = node.find("Controls");
        if (it == node.end()) return;
        if (!it->is_array()) Fail(parentName + ".Controls is not a list");
        for (const Json& child : *it) ReadComponent(child, parent, parentName);
    }

    void ReadComponent(const Json& node, TWinControl* parent, const std::string& parentName) {
        if (!node.is_object()) Fail("a control of " + parentName + " is not a JSON object");
        const std::string name = StringMember(node, "Name", "a control of " + parentName);
        const std::string cls = StringMember(node, "Class", name);
        // Names are unique across the whole form, not just within one parent, since each stands
        // for a field of the form.
        if (!FNames.insert(name).second) Fail(name + ": a second component of this name");
        const TComponentFactory* factory = FindComponentClass(cls);
        if (!factory) Fail(name + ": unknown class \"" + cls + "\"");

        TComponent* component = (*factory)(&FForm);  // owned by the form from here on
        component->SetName(name);
        component->BeginLoading();
        FCreated.push_back(component);
        const TPublishedTable* table = FForm.Published();
        // Without a published table no field can match, so a layout that lists any component fails
        // for such a form.
        const auto stored = table ? table->StoreField(FForm, name, component)
                                  : TPublishedTable::TStore::NoSuchField;
        if (stored == TPublishedTable::TStore::NoSuchField)
            Fail(name + ": the form " + FForm.ClassName() + " has no field of this name");
        if (stored == TPublishedTable::TStore::WrongClass)
            Fail(name + ": the field of " + FForm.ClassName() + " cannot hold a " + cls);

        // The list may also hold components that are not controls; they get no parent. A control
        // gets its parent before its properties, so its setters already run with Parent() in
        // place.
        auto* control = dynamic_cast<TControl*>(component);
        if (control) control->SetParent(parent);
        ApplyProperties(*component, node, name);
        // Even an empty "Controls" list is refused on a component that is not a TWinControl.
        if (node.contains("Controls")) {
            auto* win = dynamic_cast<TWinControl*>(component);
            if (!win) Fail(name + ": a " + cls + " cannot hold controls");
            ReadChildren(node, win, name);
        }
    }

    TForm& FForm;
    std::string FSource;
    std::set<std::string> FNames;
    std::vector<TComponent*> FCreated;
};

}  // namespace

void ReadFormLayout(TForm& form, std::span<const unsigned char> json, const std::string& source) {
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        throw EReadError(source + ": not valid JSON: " + e.what());
    }
    try {
        TLayoutReader(form, source).Read(root);
    } catch (const Json::exception& e) {
        // Whatever the JSON library objects to is a layout error too.
        throw EReadError(source + ": " + e.what());
    }
}

void ReadFormLayout(TForm& form, const std::string& resourceName) {
    auto bytes = FindResourceData("RCDATA", resourceName);
    if (!bytes) throw EResNotFound("layout resource " + resourceName + " is not in the executable");
    ReadFormLayout(form, *bytes, resourceName);
}
