/*
 * Searches a form's published entries by name; the first match wins, and its Make stores the
 * component or binds the handler. Make casts the form statically, so the form must be of the class
 * that published the entry.
 */
#include "forms/Published.h"

TPublishedTable::TStore TPublishedTable::StoreField(TForm& form, const std::string& name,
                                                    TComponent* component) const {
    for (const auto& f : FFields)
        if (f.Name == name) return f.Make(form, component) ? TStore::Stored : TStore::WrongClass;
    return TStore::NoSuchField;
}

TNotifyEvent TPublishedTable::FindNotify(TForm& form, const std::string& name) const {
    for (const auto& h : FNotify)
        if (h.Name == name) return h.Make(form);
    return {};
}

TCloseQueryEvent TPublishedTable::FindCloseQuery(TForm& form, const std::string& name) const {
    for (const auto& h : FCloseQuery)
        if (h.Name == name) return h.Make(form);
    return {};
}
