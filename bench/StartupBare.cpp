// The baseline: an empty Qt window of the program's size.
#include "FirstPaint.h"

int main(int argc, char** argv) {
    bench::Mark("main");
    QApplication app(argc, argv);
    bench::Mark("initialized");
    bench::FirstPaintProbe probe(bench::SettleMs());
    app.installEventFilter(&probe);
    QWidget window;
    window.resize(800, 450);
    window.show();
    return app.exec();
}
