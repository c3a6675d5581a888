#pragma once
#include <span>
#include <string>

class TForm;

// Applies the stored layout resource `resourceName` (type "RCDATA") to
// `form`: the form's own properties, then every component it lists, each
// created by class name, stored into the form's field of that name and
// bound to the form's handlers. Throws EReadError naming the resource and
// the culprit, or EResNotFound.
void ReadFormLayout(TForm& form, const std::string& resourceName);

// The same from bytes at hand; `source` names them in messages.
void ReadFormLayout(TForm& form, std::span<const unsigned char> json, const std::string& source);
