// Every way out ends the process at once with status 0. Each runs in a
// forked child that only calls the handler.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace apptest;

TEST(ExitPaths, EndTheProcessWithStatusZero) {
    struct TRow {
        const char* what;
        std::function<void()> action;
        int status;
    };
    const std::vector<TRow> rows = {
        {"Image2Click", [] { Form1->Image2Click(Form1->Image2); }, 0},
        {"click on the close glyph", [] { Click(Form1->Image2); }, 0},
        {"FormCloseQuery", [] { bool canClose = true; Form1->FormCloseQuery(Form1, canClose); }, 0},
        {"closing the window", [] { Form1->Close(); }, 0},
        {"click beside the close glyph", [] { ClickAt(Form1->Image2, 10, 3); }, 42},
    };
    for (const TRow& row : rows) EXPECT_EQ(StatusOfChildRunning(row.action), row.status) << row.what;
    // The parent is untouched.
    EXPECT_NE(Form1->Image2, nullptr);
}

}  // namespace
