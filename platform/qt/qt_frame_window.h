// The frame window: title, icon, menu bar and the client widget in the middle. A close
// request from the title bar or the window manager is reported, never carried out here.
#pragma once

#include <QMainWindow>

#include "platform/qt/qt_event_sink.h"

class qt_frame_window : public QMainWindow {
public:
    explicit qt_frame_window(qt_event_sink& sink);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    qt_event_sink& sink_;
};
