#include "platform/qt/qt_frame_window.h"

#include <QCloseEvent>
#include <QWindow>

qt_frame_window::qt_frame_window(qt_event_sink& sink) : sink_(sink) {}

void qt_frame_window::closeEvent(QCloseEvent* event) {
    // The program decides: WM_CLOSE reaches the client, and its default ends the loop.
    event->ignore();
    sink_.close_requested();
}

void qt_frame_window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Exposure reaches the native window, not the widget.
    if (!watching_exposure_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watching_exposure_ = true;
    }
}

bool qt_frame_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        sink_.window_exposed();
    return QMainWindow::eventFilter(watched, event);
}
