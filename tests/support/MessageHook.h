#pragma once
// Collects what the application would show in message boxes, for tests of
// what handlers let escape.
#include "forms/Application.h"

#include <functional>
#include <string>
#include <vector>

class MessageHook {
public:
    MessageHook() : FSaved(Application->OnShowMessage) {
        Application->OnShowMessage = [this](const std::string& m) { Messages.push_back(m); };
    }
    ~MessageHook() { Application->OnShowMessage = FSaved; }
    MessageHook(const MessageHook&) = delete;
    MessageHook& operator=(const MessageHook&) = delete;
    std::vector<std::string> Messages;

private:
    std::function<void(const std::string&)> FSaved;
};
