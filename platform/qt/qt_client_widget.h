// The client area of the frame: shows the presentation space's pixels as they are and
// reports mouse, wheel, key, drop and size events. It never draws anything of its own and never
// calls a window procedure.
#pragma once

#include <QWidget>

#include "platform/qt/qt_event_sink.h"

class raster_surface;

class qt_client_widget : public QWidget {
public:
    explicit qt_client_widget(qt_event_sink& sink, QWidget* parent = nullptr);

    // The surface to show, bottom-left aligned; null shows black. The widget does not own it.
    void show_surface(const raster_surface* surface);
    // The client's size in device pixels.
    LONG device_width() const;
    LONG device_height() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void report_button(QMouseEvent* event, int action);
    bool report_esc(QKeyEvent* event, bool released);

    bool report_key(QKeyEvent* event, bool released);

    qt_event_sink& sink_;
    const raster_surface* surface_ = nullptr;
    int wheel_remainder_ = 0;  // eighths of a degree not yet a whole notch
};
