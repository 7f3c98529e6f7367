// The viewer's entry point: Qt, the window system on it, then the program itself.
// Every argument names a model file, read once the window is up.
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/pm_win.h"
#include "platform/qt/qt_window_system.h"
#include "shell/model_files.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbalind"));
    // Qt has taken its own options out; what is left are the files to read.
    const QStringList arguments = QApplication::arguments();
    for (qsizetype k = 1; k < arguments.size(); ++k)
        startup_files.push_back(QFile::encodeName(QFileInfo(arguments[k]).absoluteFilePath()).toStdString());
    int status = 0;
    {
        qt_window_system ws;
        install_window_system(&ws);
        status = run_program();
        install_window_system(nullptr);
    }
    return status;
}
