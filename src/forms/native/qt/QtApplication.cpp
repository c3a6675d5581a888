// The application object and its message loop.
#include "forms/Application.h"
#include "forms/native/Native.h"
#include "forms/native/qt/QtBackend.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

#include <cstdlib>
#include <string>

namespace native {

void InitializeApplication() {
    if (QCoreApplication::instance()) return;
    // Layout geometry is in 96-dpi pixels; Qt maps them to the screen at
    // the desktop's scale (Xft.dpi, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS),
    // 125 % and 150 % included.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // What changes from frame to frame is a few small rectangles, a hundred
    // times a second: sending them plainly costs less than X shared memory,
    // which waits for a completion event after every flush (a third less
    // CPU over a run, measured under Xvfb). The user's own choice stands.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    // The program's name is the X11 window class the desktop knows it by.
    static std::string name = Application->ProgramName.empty() ? "forms" : Application->ProgramName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    StartFonts();
    auto* app = new QApplication(argc, argv);  // lives until the process ends
    app->setQuitOnLastWindowClosed(false);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app->setStyle(style);
    // Arial Narrow is Liberation Sans Narrow here.
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    InstallAccessibility();
}

bool LoopBlocks() { return true; }
void RunMessageLoop() { QApplication::exec(); }
void QuitMessageLoop() { QCoreApplication::quit(); }

void ShowMessageBox(const std::string& title, const std::string& text) {
    EnsureFonts();
    QMessageBox::critical(nullptr, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace native
