// The program as app.cpp starts it, reporting its first paint; see
// StartupBench.cpp.
#include "FirstPaint.h"
#include "app/Program.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"

int main() {
    bench::Mark("main");
    NameProgram();
    Application->Initialize();
    bench::Mark("initialized");
    bench::FirstPaintProbe probe(bench::SettleMs());
    qApp->installEventFilter(&probe);
    Application->CreateForm(Form2);
    bench::Mark("form2_created");
    Application->CreateForm(Form1);
    bench::Mark("form1_created");
    Application->Run();
    return 1;
}
