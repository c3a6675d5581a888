#pragma once
// What a form designer offers on its component palette. The running
// program never asks; design-time units register their classes here.
#include <initializer_list>
#include <string>
#include <vector>

void RegisterComponents(const std::string& page, std::initializer_list<const char*> classNames);
// The classes registered on `page`, in registration order.
std::vector<std::string> ComponentsOnPage(const std::string& page);
