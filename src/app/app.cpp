// Entry: the background first, so it becomes the main window, then the
// demonstration window, then the message loop.
#include "app/Program.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"
#include "forms/Exception.h"

int main() {
    try {
        NameProgram();
        Application->Initialize();
        Application->CreateForm(Form2);
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
