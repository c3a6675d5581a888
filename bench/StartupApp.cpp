// The program as app.cpp starts it, reporting its first paint; see
// StartupBench.cpp.
#include "FirstPaint.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"

int main() {
    Application->Initialize();
    bench::FirstPaintProbe probe(bench::SettleMs());
    qApp->installEventFilter(&probe);
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    Application->Run();
    return 1;
}
