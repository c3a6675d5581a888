#pragma once
// The framework's exception family. Everything the framework raises derives
// from Exception, so the entry routine can catch the family as a whole.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Silent abort: the message loop swallows it without a message box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A picture that cannot be decoded; the message names the picture.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

// A resource that is not in the executable.
class EResNotFound : public Exception {
    using Exception::Exception;
};

// A stored layout that cannot be applied; the message names file and culprit.
class EReadError : public Exception {
    using Exception::Exception;
};
