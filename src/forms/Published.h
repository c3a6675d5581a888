#pragma once
// A form's published fields and handlers, by name, so a stored layout can
// store each control into its field and bind each event to its handler.
#include "forms/Component.h"

#include <functional>
#include <string>
#include <vector>

class TForm;

class TPublishedTable {
public:
    template <class F, class C>
    TPublishedTable& Field(const char* name, C* F::*member) {
        FFields.push_back({name, [member](TForm& form, TComponent* c) {
                               auto* typed = dynamic_cast<C*>(c);
                               if (!typed) return false;
                               static_cast<F&>(form).*member = typed;
                               return true;
                           }});
        return *this;
    }
    template <class F>
    TPublishedTable& Handler(const char* name, void (F::*method)(TObject*)) {
        FNotify.push_back({name, [method](TForm& form) {
                               return TNotifyEvent(&static_cast<F&>(form), method);
                           }});
        return *this;
    }
    template <class F>
    TPublishedTable& Handler(const char* name, void (F::*method)(TObject*, bool&)) {
        FCloseQuery.push_back({name, [method](TForm& form) {
                                   return TCloseQueryEvent(&static_cast<F&>(form), method);
                               }});
        return *this;
    }

    enum class TStore { Stored, NoSuchField, WrongClass };
    TStore StoreField(TForm& form, const std::string& name, TComponent* component) const;
    // Empty events when the form publishes no handler of that name and kind.
    TNotifyEvent FindNotify(TForm& form, const std::string& name) const;
    TCloseQueryEvent FindCloseQuery(TForm& form, const std::string& name) const;
    int FieldCount() const { return int(FFields.size()); }
    const std::string& FieldName(int i) const { return FFields.at(size_t(i)).Name; }

private:
    template <class E>
    struct TEntry {
        std::string Name;
        std::function<E> Make;
    };
    std::vector<TEntry<bool(TForm&, TComponent*)>> FFields;
    std::vector<TEntry<TNotifyEvent(TForm&)>> FNotify;
    std::vector<TEntry<TCloseQueryEvent(TForm&)>> FCloseQuery;
};
