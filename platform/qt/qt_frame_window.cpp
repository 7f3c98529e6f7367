#include "platform/qt/qt_frame_window.h"

#include <QCloseEvent>

qt_frame_window::qt_frame_window(qt_event_sink& sink) : sink_(sink) {}

void qt_frame_window::closeEvent(QCloseEvent* event) {
    // The program decides: WM_CLOSE reaches the client, and its default ends the loop.
    event->ignore();
    sink_.close_requested();
}
