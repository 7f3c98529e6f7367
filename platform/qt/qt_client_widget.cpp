/*
 * Paints a pixel buffer owned elsewhere and turns Qt's mouse, wheel, key, size and drop events
 * into calls on the sink. Each input handler converts the event with the qt_input helpers, from
 * logical pixels counted downwards to device pixels counted upwards, and passes a packed message
 * on. Painting reads the surface last given to show_surface, while sizes travel the other way,
 * from resizeEvent to the sink. The two can disagree for a while, and paintEvent copes with that.
 */
#include "platform/qt/qt_client_widget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "platform/pm_constants.h"
#include "platform/qt/qt_input.h"
#include "platform/raster/raster_surface.h"

qt_client_widget::qt_client_widget(qt_event_sink& sink, QWidget* parent) : QWidget(parent), sink_(sink) {
    // The surface covers every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends move events just while a button is held, and the sink would miss
    // plain pointer movement.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

void qt_client_widget::show_surface(const raster_surface* surface) {
    // The pointer is kept and read again at each repaint, so the surface must stay alive until
    // another one, or null, is shown. update() schedules a repaint and does not paint at once.
    surface_ = surface;
    update();
}

LONG qt_client_widget::device_width() const { return static_cast<LONG>(std::lround(width() * devicePixelRatioF())); }

LONG qt_client_widget::device_height() const {
    return static_cast<LONG>(std::lround(height() * devicePixelRatioF()));
}

void qt_client_widget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!surface_ || surface_->width() <= 0 || surface_->height() <= 0) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const int w = surface_->width();
    const int h = surface_->height();
    // The buffer is shown where it is: wrapped, not copied.
    QImage image(reinterpret_cast<const uchar*>(surface_->pixels()), w, h, w * 4, QImage::Format_RGB32);
    // With the ratio set, one surface pixel lands on one device pixel instead of being scaled up.
    image.setDevicePixelRatio(devicePixelRatioF());
    // Bottom-left aligned, so that row 0 of the client is the widget's bottom row even
    // while a new size has not reached the surface yet.
    const QSizeF shown = image.deviceIndependentSize();
    // With a widget 100 logical pixels high at ratio 2 and a surface of 180 rows, the image is 90
    // high and starts at y = 10. A surface taller than the widget gives a negative origin, and its
    // top rows are cut off.
    const QPointF origin(0, height() - shown.height());
    painter.drawImage(origin, image);
    const QRectF covered(origin, shown);
    // The widget is declared opaque, so the strips above and to the right of a smaller surface
    // must be filled here or they would keep stale pixels.
    if (covered.top() > 0) painter.fillRect(QRectF(0, 0, width(), covered.top()), Qt::black);
    if (covered.right() < width())
        painter.fillRect(QRectF(covered.right(), 0, width() - covered.right(), height()), Qt::black);
}

void qt_client_widget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sink_.client_resized(device_width(), device_height());
}

void qt_client_widget::report_button(QMouseEvent* event, int action) {
    const ULONG msg = button_message(event->button(), static_cast<button_action>(action));
    // Buttons without a message are ignored, so that Qt can offer the event to the parent widget.
    if (msg == 0) {
        event->ignore();
        return;
    }
    const POINTL at = client_point(event->position(), device_height(), devicePixelRatioF());
    sink_.client_input(msg, pack_mouse_point(at), pack_shift_flags(event->modifiers()));
}

void qt_client_widget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    report_button(event, static_cast<int>(button_action::press));
}

void qt_client_widget::mouseReleaseEvent(QMouseEvent* event) {
    report_button(event, static_cast<int>(button_action::release));
}

void qt_client_widget::mouseDoubleClickEvent(QMouseEvent* event) {
    report_button(event, static_cast<int>(button_action::double_click));
}

void qt_client_widget::mouseMoveEvent(QMouseEvent* event) {
    const POINTL at = client_point(event->position(), device_height(), devicePixelRatioF());
    sink_.client_input(WM_MOUSEMOVE, pack_mouse_point(at), pack_shift_flags(event->modifiers()));
}

bool qt_client_widget::report_esc(QKeyEvent* event, bool released) {
    if (event->key() != Qt::Key_Escape) return false;
    // A held key repeats as release/press pairs; the client acts on the real ones only.
    if (!event->isAutoRepeat()) sink_.client_input(WM_CHAR, esc_key_flags(released), esc_key_codes());
    // Repeats count as handled too, so they do not reach QWidget's default key handling.
    return true;
}

// Arrows, pages, Home and End as virtual keys; '+' and '-' as characters. Keys with
// Ctrl are the menus' shortcuts and never get here.
bool qt_client_widget::report_key(QKeyEvent* event, bool released) {
    // Esc goes first because it has its own flags and codes; virtual_key_of knows it as well and
    // would otherwise send it down the general path.
    if (report_esc(event, released)) return true;
    const USHORT vkey = virtual_key_of(event->key());
    const QString text = event->text();
    char ch = 0;
    if (vkey == 0) {
        if (text.size() != 1 || (text[0] != QLatin1Char('+') && text[0] != QLatin1Char('-'))) return false;
        ch = text[0].toLatin1();
    }
    // A held arrow repeats its press; the releases of the repeat are not reported.
    if (released && event->isAutoRepeat()) return true;
    // For a character vkey is 0 and ch is set, for a virtual key the reverse. A repeated press is
    // sent with its repeat mark, so the receiver can tell it from the first one.
    sink_.client_input(WM_CHAR, key_flags(vkey, event->modifiers(), released, event->isAutoRepeat()),
                       key_codes(vkey, ch));
    return true;
}

void qt_client_widget::keyPressEvent(QKeyEvent* event) {
    if (!report_key(event, false)) QWidget::keyPressEvent(event);
}

void qt_client_widget::keyReleaseEvent(QKeyEvent* event) {
    if (!report_key(event, true)) QWidget::keyReleaseEvent(event);
}

void qt_client_widget::wheelEvent(QWheelEvent* event) {
    constexpr int eighths_per_notch = 120;
    // Fine-grained wheels and touchpads send parts of a notch, which add up here. Three deltas of
    // 50 make 150: one notch is reported and 30 stays for the next event. Division truncates
    // towards zero, so -150 likewise gives -1 and leaves -30.
    wheel_remainder_ += event->angleDelta().y();
    const int notches = wheel_remainder_ / eighths_per_notch;
    wheel_remainder_ -= notches * eighths_per_notch;
    event->accept();
    if (notches == 0) return;
    const POINTL at = client_point(event->position(), device_height(), devicePixelRatioF());
    sink_.client_input(WM_MOUSEWHEEL, pack_mouse_point(at),
                       MPFROM2SHORT(static_cast<SHORT>(notches), static_cast<SHORT>(shift_flags(event->modifiers()))));
}

namespace {

// The dropped paths in the order of the URLs, leaving out remote URLs, directories and files that
// do not exist. Paths are encoded the way the platform encodes file names, ready for byte-string
// file functions.
std::vector<std::string> local_files(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile()) paths.push_back(QFile::encodeName(info.absoluteFilePath()).toStdString());
    }
    return paths;
}

}  // namespace

void qt_client_widget::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted if at least one usable file is present; otherwise Qt does not offer the drop to
    // this widget.
    if (!local_files(event->mimeData()).empty()) event->acceptProposedAction();
}

void qt_client_widget::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = local_files(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    sink_.files_dropped(paths);
}
