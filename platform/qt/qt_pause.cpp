/*
 * Runs a nested event loop that a precise single-shot timer quits; zero returns at once.
 */
#include "platform/qt/qt_pause.h"

#include <QEventLoop>
#include <QTimer>

void pause_without_input(ULONG ms) {
    if (ms == 0) return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
