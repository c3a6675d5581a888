// The regional decimal separator as a POSIX backend reads it: from the
// locale environment, afresh on every call.
#include "forms/native/Native.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(RegionalDecimalSeparatorTest, FollowsTheSettingsAndFallsBackToFullStop) {
    const char* saved = std::getenv("LC_ALL");
    std::string savedValue = saved ? saved : "";

    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(native::RegionalDecimalSeparator(), '.');
    setenv("LC_ALL", "no_SUCH.locale", 1);  // unreadable settings
    EXPECT_EQ(native::RegionalDecimalSeparator(), '.');
    // A change while the program runs applies to the next text.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(native::RegionalDecimalSeparator(), '.');

    if (saved) setenv("LC_ALL", savedValue.c_str(), 1); else unsetenv("LC_ALL");
}

}  // namespace
