// Resources registered at run time, looked up by type and name over the
// backend that carries nothing (forms_null): no Qt, no display.
#include "forms/Resources.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::array<unsigned char, 2> One = {1, 1};
const std::array<unsigned char, 3> Two = {2, 2, 2};

struct TLookup {
    const char* Type;
    const char* Name;
    const void* Expected;  // null: not found
};

void PrintTo(const TLookup& c, std::ostream* os) { *os << '"' << c.Type << "\" \"" << c.Name << '"'; }

class ResourceLookup : public testing::TestWithParam<TLookup> {
protected:
    static void SetUpTestSuite() {
        RegisterResource("RCDATA", "FORM", One);
        RegisterResource("A", "B/C", One);
        RegisterResource("A/B", "D", Two);
        RegisterResource("WAVE", "FORM", Two);
    }
};

TEST_P(ResourceLookup, FindsExactlyTheTypeAndName) {
    const TLookup& c = GetParam();
    const auto found = FindResourceData(c.Type, c.Name);
    if (!c.Expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->data(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registered, ResourceLookup,
    testing::Values(TLookup{"RCDATA", "FORM", One.data()}, TLookup{"WAVE", "FORM", Two.data()},
                    TLookup{"A", "B/C", One.data()}, TLookup{"A/B", "D", Two.data()},
                    // Type and name are two keys, not one path.
                    TLookup{"A/B", "C", nullptr}, TLookup{"A", "B/D", nullptr},
                    TLookup{"rcdata", "FORM", nullptr}, TLookup{"RCDATA", "form", nullptr},
                    TLookup{"RCDATA", "", nullptr}, TLookup{"", "FORM", nullptr},
                    // Nothing embedded on this backend.
                    TLookup{"RCDATA", "TFORM1", nullptr}));

TEST(ResourceRegistry, RegisteringAgainReplaces) {
    RegisterResource("PICTURE", "AGAIN", One);
    RegisterResource("PICTURE", "AGAIN", Two);
    const auto found = FindResourceData("PICTURE", "AGAIN");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->data(), Two.data());
    EXPECT_EQ(found->size(), Two.size());
}

}  // namespace
