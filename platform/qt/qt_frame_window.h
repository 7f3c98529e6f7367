// The frame window: title, icon, menu bar and the client widget in the middle. A close
// request from the title bar or the window manager is reported, never carried out here;
// so is every exposure of the window by the window system (uncovered, restored, shown).
#pragma once

#include <QMainWindow>

#include "platform/qt/qt_event_sink.h"

class qt_frame_window : public QMainWindow {
public:
    explicit qt_frame_window(qt_event_sink& sink);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qt_event_sink& sink_;
    bool watching_exposure_ = false;
};
