// Builds the forms as the program does, offscreen and with the C locale,
// then runs the tests against them.
#include "app/Program.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C", 1);
    testing::InitGoogleTest(&argc, argv);
    NameProgram();
    Application->Initialize();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    return RUN_ALL_TESTS();
}
