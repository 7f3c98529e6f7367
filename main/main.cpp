// The viewer's entry point: Qt, the window system on it, then the program itself.
#include <QApplication>

#include "platform/pm_win.h"
#include "platform/qt/qt_window_system.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbalind"));
    int status = 0;
    {
        qt_window_system ws;
        install_window_system(&ws);
        status = run_program();
        install_window_system(nullptr);
    }
    return status;
}
