// Sections: construction; classes and the frame; the queue and the loop; window
// queries; painting; pointers; help; tones and pauses; widget reports.
// Dialog services are in qt_window_system_dialogs.cpp.
#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/pm_constants.h"
#include "platform/qt/qt_client_widget.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_menu_bar.h"
#include "platform/qt/qt_pause.h"
#include "platform/qt/qt_template_dialog.h"
#include "platform/qt/qt_tone.h"
#include "platform/qt/qt_window_system_parts.h"
#include "platform/raster/raster_surface.h"
#include "resources/icon.h"
#include "resources/resources.h"

namespace {

constexpr ULONG main_resource_id = 1;
// The only device context there is; 0 stays free to mean none.
constexpr HDC client_dc = 1;
// A pointer handle is this base plus the SPTR_ id. Nothing is allocated for it, and cursor_shape
// gets the id back by subtraction.
constexpr HPOINTER pointer_base = 0x1000;
constexpr HSWITCH the_switch_entry = 1;
constexpr double inches_per_metre = 1.0 / 0.0254;
// The frame's size before the window manager maximises it.
constexpr int initial_frame_cx = 800;
constexpr int initial_frame_cy = 600;

QIcon icon_of(const icon_image& icon) {
    // This image only borrows the icon's pixels, as tightly packed rows of four bytes per pixel;
    // copy() below gives the pixmap conversion data of its own.
    const QImage image(reinterpret_cast<const uchar*>(icon.pixels.data()), icon.width, icon.height,
                       icon.width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

QScreen* the_screen() { return QGuiApplication::primaryScreen(); }

// The primary screen in device pixels; empty when there is none.
QRect screen_pixels(bool available) {
    QScreen* screen = the_screen();
    if (!screen) return {};
    const QRect r = available ? screen->availableGeometry() : screen->geometry();
    // Qt measures in logical pixels: a width of 1280 at a ratio of 1.5 becomes 1920 device pixels.
    const qreal ratio = screen->devicePixelRatio();
    return {static_cast<int>(std::lround(r.x() * ratio)), static_cast<int>(std::lround(r.y() * ratio)),
            static_cast<int>(std::lround(r.width() * ratio)), static_cast<int>(std::lround(r.height() * ratio))};
}

// Desktop points have y upwards from the bottom row of the screen.
POINTL desktop_from_global(QPointF global, qreal ratio) {
    // The height of the whole screen, not of the available part, is the base for turning y over;
    // global_from_desktop must use the same one or the two would not be inverses.
    const int screen_height = screen_pixels(false).height();
    return client_point(global, screen_height, ratio);
}

QPointF global_from_desktop(POINTL p, qreal ratio) {
    const int screen_height = screen_pixels(false).height();
    return widget_point(p, screen_height, ratio);
}

// The frame's normal size: two thirds of the available screen each way, centred.
QRect restored_geometry(const QRect& available, QSize kept) {
    // On an available area of 1920 x 1080 this gives 1280 x 720, placed 320 right and 180 down
    // from its corner.
    QSize size(available.width() * 2 / 3, available.height() * 2 / 3);
    // A kept size below 100 either way counts as none, which also covers the invalid size read
    // when nothing was saved. One from a larger screen is cut to fit this one.
    if (kept.width() >= 100 && kept.height() >= 100) size = kept.boundedTo(available.size());
    return QRect(available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                              (available.height() - size.height()) / 2),
                 size);
}

// Lets the window manager map and place the frame (bounded), so that the client is
// told the size it really has.
void wait_until_shown(QWidget& frame) {
    constexpr int longest_wait_ms = 1000;
    constexpr int settle_ms = 50;
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The native window handle can still be null on the first rounds. After a second the wait ends
    // anyway, so a frame that never becomes exposed cannot hang the start.
    while (waited.elapsed() < longest_wait_ms && !(frame.windowHandle() && frame.windowHandle()->isExposed()))
        pause_without_input(10);
    // The window manager can still change the size just after the first exposure, so a short pause
    // lets that arrive before the client is measured.
    pause_without_input(settle_ms);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Qt::CursorShape cursor_shape(HPOINTER pointer) {
    // An id without a case, such as one from a handle not made by query_sys_pointer, falls back to
    // the arrow.
    switch (static_cast<LONG>(pointer - pointer_base)) {
        case SPTR_WAIT: return Qt::WaitCursor;
        case SPTR_MOVE: return Qt::SizeAllCursor;
        case SPTR_CROSS: return Qt::CrossCursor;
        case SPTR_HAND: return Qt::ClosedHandCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

// ---- construction ------------------------------------------------------------------

qt_window_system::qt_window_system(std::string help_directory) : help_directory_(std::move(help_directory)) {
    assert(QApplication::instance() && "the Qt window system needs a QApplication");
    clock_.start();
    // The user's profile: $XDG_CONFIG_HOME/Orbalind/orbalind.conf on Linux.
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Orbalind"), QStringLiteral("orbalind"));
}

qt_window_system::~qt_window_system() {
    // The order matters: timer callbacks read main_ and the queue, and a help viewer can be
    // associated with the frame widget, so these go before the frame.
    timers_.clear();
    dialogs_.clear();
    helps_.clear();
    main_.reset();
}

// ---- classes and the frame ---------------------------------------------------------

bool qt_window_system::register_class(const char* name, PFNWP proc, ULONG) {
    if (!name || !proc) return false;
    // Registering a name again replaces its procedure for later windows; an existing frame keeps
    // the one it copied when it was made.
    classes_[name] = proc;
    return true;
}

HWND qt_window_system::create_std_window(HWND, ULONG style, ULONG frame_flags, const char* class_name,
                                         const char* title, ULONG resource_id, HWND* client) {
    // There is at most one frame at a time; a second request fails until the first is destroyed.
    if (main_ || !class_name) return NULLHANDLE;
    auto cls = classes_.find(class_name);
    if (cls == classes_.end()) return NULLHANDLE;

    // main_ is filled before WM_CREATE is sent, so that the procedure can already query windows,
    // open the device context and create its presentation space.
    main_ = std::make_unique<main_window>();
    main_window& m = *main_;
    m.frame = new_handle();
    m.client = new_handle();
    m.proc = cls->second;
    m.frame_widget = std::make_unique<qt_frame_window>(static_cast<qt_event_sink&>(*this));
    m.frame_widget->setWindowTitle(QString::fromLatin1(title ? title : ""));
    if (frame_flags & FCF_ICON) m.frame_widget->setWindowIcon(icon_of(program_icon()));
    m.client_widget = new qt_client_widget(*this, m.frame_widget.get());
    // The frame widget now owns the client widget. The raw pointer in main_ is valid as long as
    // the frame is.
    m.frame_widget->setCentralWidget(m.client_widget);
    if ((frame_flags & FCF_MENU) && resource_id == main_resource_id) {
        m.menu = new_handle();
        m.menu_bar = new qt_menu_bar(m.frame_widget->menuBar(), main_menu_resource(),
                                     [this](USHORT id) { menu_command(id); });
    }
    m.status = new_handle();
    m.status_label = new QLabel(m.frame_widget.get());
    m.frame_widget->statusBar()->addWidget(m.status_label, 1);
    m.frame_widget->resize(initial_frame_cx, initial_frame_cy);
    // Stored before WM_CREATE, so the caller's variable already holds the handle while the
    // procedure runs.
    if (client) *client = m.client;

    // Sent directly, not queued: the procedure has finished its setup before the frame is shown or
    // measured.
    client_message(WM_CREATE, 0, 0);
    if (!main_) return NULLHANDLE;  // the client destroyed its own frame
    if (style & WS_VISIBLE) {
        if (style & WS_MAXIMIZED) {
            // Restoring gives the normal size kept from an earlier run, else two thirds of
            // the screen; centred, with the title bar on it.
            if (QScreen* screen = the_screen()) m.frame_widget->setGeometry(restored_geometry(screen->availableGeometry(), saved_normal_size()));
            m.frame_widget->showMaximized();
        } else {
            m.frame_widget->show();
        }
        wait_until_shown(*m.frame_widget);
        m.client_widget->setFocus(Qt::OtherFocusReason);
    }
    const LONG cx = m.client_widget->device_width();
    const LONG cy = m.client_widget->device_height();
    // Sizes queued while the frame was being shown are out of date. They are dropped in favour of
    // the one WM_SIZE sent below, and `posted` is set to the same size so that client_resized does
    // not queue it again.
    queue_.discard(m.client, WM_SIZE);
    m.reported = {cx, cy};
    m.posted = {cx, cy};
    queue_.invalidate(nullptr, client_bounds());
    client_message(WM_SIZE, 0, MPFROM2SHORT(static_cast<SHORT>(cx), static_cast<SHORT>(cy)));
    // The WM_SIZE handler may have destroyed the frame too, so main_ is tested once more.
    return main_ ? main_->frame : NULLHANDLE;
}

// A dialog handle is dismissed as a cancel. The frame and the client handle both destroy the whole
// frame, and any other handle gives false.
bool qt_window_system::destroy_window(HWND hwnd) {
    if (auto d = dialogs_.find(hwnd); d != dialogs_.end()) return dismiss_dlg(hwnd, DID_CANCEL);
    if (!main_ || (hwnd != main_->frame && hwnd != main_->client)) return false;
    // Copied because both handles are still needed for clearing the queue after main_ is gone.
    const HWND frame = main_->frame;
    const HWND client = main_->client;
    // The size must be read while the widget still exists, and before the procedure can react to
    // WM_DESTROY.
    save_normal_size(*main_->frame_widget);
    // The procedure runs while the window is still whole, so it can release its presentation space
    // and use its handles.
    client_message(WM_DESTROY, 0, 0);
    timers_.clear();
    if (capture_ == client) capture_ = NULLHANDLE;
    // Help viewers outlive the frame and must let go of its widget before that is deleted.
    for (auto& [handle, help] : helps_) help->associate(nullptr);
    main_.reset();
    // Clearing the queue comes after WM_DESTROY, so that messages its handler posted to these
    // windows are dropped as well.
    queue_.discard_window(client);
    queue_.discard_window(frame);
    // The area itself is not wanted; taking it clears what was still waiting to be painted.
    queue_.take_invalid();
    return true;
}

// ---- the queue and the loop --------------------------------------------------------

QMSG qt_window_system::make_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) const {
    QMSG m;
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    // Milliseconds since this object was built, on the same clock that get_msg hands to the queue.
    m.time = static_cast<ULONG>(clock_.elapsed());
    return m;
}

bool qt_window_system::get_msg(QMSG* msg) {
    for (;;) {
        // The queue is asked before Qt is, so messages already waiting are not held up by a sleep.
        // WM_QUIT is still stored in `msg`, but the result false ends the caller's loop.
        if (queue_.next(msg, main_ ? main_->client : NULLHANDLE, static_cast<ULONG>(clock_.elapsed())))
            return msg->msg != WM_QUIT;
        // Sleeps until Qt has an event. Its handlers call back into the widget reports and timers,
        // which post to the queue, and the next round looks there again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

MRESULT qt_window_system::dispatch_msg(const QMSG& msg) {
    const MRESULT result = deliver(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
    // Whatever the handler drew must reach the screen.
    if (main_) main_->client_widget->update();
    return result;
}

bool qt_window_system::post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The handle is not checked here. A message whose window is gone by the time it is dispatched
    // finds no receiver in deliver, which then returns 0.
    queue_.post(make_msg(hwnd, msg, mp1, mp2));
    return true;
}

MRESULT qt_window_system::send_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const MRESULT result = deliver(hwnd, msg, mp1, mp2);
    if (main_) main_->client_widget->update();
    return result;
}

// Routes by handle: first the frame with its client and menu, then dialogs, then help instances.
// Both sent and dispatched messages come through here, so they are handled alike.
MRESULT qt_window_system::deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (main_) {
        if (hwnd == main_->client) return client_message(msg, mp1, mp2);
        // The frame hands its close request to the client, as it does for the title bar.
        if (hwnd == main_->frame) return msg == WM_CLOSE ? client_message(msg, mp1, mp2)
                                                         : def_window_proc(hwnd, msg, mp1, mp2);
        if (hwnd == main_->menu && main_->menu_bar) return menu_message(msg, mp1, mp2);
    }
    if (auto d = dialogs_.find(hwnd); d != dialogs_.end()) return d->second->proc(hwnd, msg, mp1, mp2);
    if (helps_.count(hwnd)) return help_message(hwnd, msg, mp1, mp2);
    return 0;
}

MRESULT qt_window_system::client_message(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_SIZE) {
        // The surface takes the new size before the procedure hears of it, so whatever the handler
        // draws already has the right bounds. `reported` is the size last delivered, while
        // `posted` is the size last queued.
        main_->reported = {SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)};
        resize_surface(main_->reported.cx, main_->reported.cy);
    }
    // The procedure may destroy the window during this call; callers must test main_ before using
    // it again.
    return main_->proc(main_->client, msg, mp1, mp2);
}

MRESULT qt_window_system::menu_message(ULONG msg, MPARAM mp1, MPARAM mp2) {
    qt_menu_bar& menu = *main_->menu_bar;
    const USHORT id = USHORT1FROMMP(mp1);
    switch (msg) {
        // mp2 packs two halves: the first is the mask, the second the new values for the masked
        // bits.
        case MM_SETITEMATTR: return menu.set_item_attr(id, USHORT1FROMMP(mp2), USHORT2FROMMP(mp2));
        case MM_QUERYITEMATTR: return menu.query_item_attr(id, USHORT1FROMMP(mp2));
        case MM_SETITEMTEXT: {
            // mp2 carries a pointer that is read on delivery, so a posted message needs text that
            // lives until then. Null sets an empty text.
            const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            return menu.set_item_text(id, text ? text : "");
        }
        default: return 0;
    }
}

// ---- window queries ----------------------------------------------------------------

bool qt_window_system::is_client(HWND hwnd) const { return main_ && hwnd == main_->client; }

HWND qt_window_system::query_window(HWND hwnd, LONG cmd) {
    if (cmd != QW_PARENT) return NULLHANDLE;
    // When the frame has no menu the menu handle is NULLHANDLE; the extra test keeps a null `hwnd`
    // from matching it and being given a parent.
    if (main_ && (hwnd == main_->client || (hwnd == main_->menu && main_->menu != NULLHANDLE)))
        return main_->frame;
    if ((main_ && hwnd == main_->frame) || dialogs_.count(hwnd)) return HWND_DESKTOP;
    return NULLHANDLE;
}

HWND qt_window_system::window_from_id(HWND parent, ULONG id) {
    // Only the frame has children that can be found by id. The menu's answer is NULLHANDLE when
    // the frame was made without one.
    if (!main_ || parent != main_->frame) return NULLHANDLE;
    if (id == FID_MENU) return main_->menu;
    if (id == FID_CLIENT) return main_->client;
    if (id == FID_STATUSLINE) return main_->status;
    return NULLHANDLE;
}

RECTL qt_window_system::client_bounds() const {
    if (!main_) return {};
    return {0, 0, main_->client_widget->device_width(), main_->client_widget->device_height()};
}

bool qt_window_system::query_window_rect(HWND hwnd, RECTL* rect) {
    if (is_client(hwnd)) {
        *rect = client_bounds();
        return true;
    }
    if (main_ && hwnd == main_->frame) {
        // Qt's width and height are logical and leave out the window manager's border and title
        // bar; the ratio turns them into device pixels like the client's.
        const qreal ratio = main_->frame_widget->devicePixelRatioF();
        *rect = {0, 0, static_cast<LONG>(std::lround(main_->frame_widget->width() * ratio)),
                 static_cast<LONG>(std::lround(main_->frame_widget->height() * ratio))};
        return true;
    }
    if (hwnd == HWND_DESKTOP) {
        const QRect screen = screen_pixels(false);
        *rect = {0, 0, screen.width(), screen.height()};
        return true;
    }
    return false;
}

LONG qt_window_system::query_sys_value(HWND, LONG index) {
    switch (index) {
        // The full-screen values come from the available area, without panels or docks; the screen
        // values cover the whole primary screen.
        case SV_CXFULLSCREEN: return screen_pixels(true).width();
        case SV_CYFULLSCREEN: return screen_pixels(true).height();
        case SV_CXSCREEN: return screen_pixels(false).width();
        case SV_CYSCREEN: return screen_pixels(false).height();
        default: return 0;
    }
}

bool qt_window_system::query_window_process(HWND, PID* pid, TID* tid) {
    if (pid) *pid = static_cast<PID>(QCoreApplication::applicationPid());
    // The thread id is a fixed number, and the window is not looked at: any handle gets the same
    // answer.
    if (tid) *tid = 1;
    return true;
}

// The task list shows the frame's title; there is nothing more to register.
HSWITCH qt_window_system::add_switch_entry(const SWCNTRL&) { return the_switch_entry; }

// ---- painting ----------------------------------------------------------------------

HDC qt_window_system::open_window_dc(HWND hwnd) { return is_client(hwnd) ? client_dc : 0; }

HPS qt_window_system::create_ps(HDC hdc, SIZEL, ULONG) {
    if (!main_ || hdc != client_dc) return nullptr;
    // The surface is made on first request and shared: later calls return the same one, so
    // destroying it ends it for every holder. The requested size is ignored; it follows the client
    // widget.
    if (!main_->surface) {
        main_->surface = std::make_unique<raster_surface>(main_->client_widget->device_width(),
                                                          main_->client_widget->device_height());
        main_->client_widget->show_surface(main_->surface.get());
    }
    return main_->surface.get();
}

bool qt_window_system::destroy_ps(HPS hps) {
    if (!main_ || !hps || hps != main_->surface.get()) return false;
    // The widget holds a plain pointer to the surface and must drop it before the surface is
    // freed.
    main_->client_widget->show_surface(nullptr);
    main_->surface.reset();
    return true;
}

void qt_window_system::resize_surface(LONG cx, LONG cy) {
    if (!main_->surface) return;
    // Negative sizes become 0. An unchanged size skips the resize and only schedules a repaint.
    const int w = std::max<LONG>(cx, 0);
    const int h = std::max<LONG>(cy, 0);
    if (main_->surface->width() != w || main_->surface->height() != h) main_->surface->resize(w, h);
    main_->client_widget->update();
}

bool qt_window_system::dev_query_caps(HDC hdc, LONG start, LONG count, LONG* out) {
    if (hdc != client_dc || !out || count < 0) return false;
    QScreen* screen = the_screen();
    // `out` receives `count` values for consecutive capability numbers from `start`; those other
    // than the two resolutions become 0.
    for (LONG k = 0; k < count; ++k) {
        double dpi = 0;
        if (screen && start + k == CAPS_HORIZONTAL_RESOLUTION) dpi = screen->physicalDotsPerInchX();
        if (screen && start + k == CAPS_VERTICAL_RESOLUTION) dpi = screen->physicalDotsPerInchY();
        // The resolution is given in pixels per metre: 96 dpi becomes 3780. A screen that reports
        // no physical size can yield an infinite value, which must not reach lround, and the clamp
        // keeps the result within a LONG.
        out[k] = std::isfinite(dpi) ? static_cast<LONG>(std::lround(std::clamp(dpi, 0.0, 1e6) * inches_per_metre)) : 0;
    }
    return true;
}

HPS qt_window_system::begin_paint(HWND hwnd, HPS hps, RECTL* update) {
    if (!is_client(hwnd)) return nullptr;
    // Taking the area also clears it, so the same region is not asked for again. Areas invalidated
    // while the handler paints count for the next round.
    const RECTL area = queue_.take_invalid();
    if (update) *update = area;
    // Without a space from the caller, drawing goes to the shared surface, which is null until
    // create_ps has made it.
    return hps ? hps : main_->surface.get();
}

void qt_window_system::validate(HWND hwnd) {
    if (main_ && (hwnd == main_->client || hwnd == main_->frame)) queue_.take_invalid();
}

bool qt_window_system::end_paint(HPS) {
    if (main_) main_->client_widget->update();
    return true;
}

bool qt_window_system::invalidate_rect(HWND hwnd, const RECTL* rect, bool) {
    if (!main_ || (hwnd != main_->client && hwnd != main_->frame && hwnd != NULLHANDLE)) return false;
    // A rectangle is used only with the client handle. For the frame or a null handle it is
    // ignored and the whole client area is marked.
    queue_.invalidate(hwnd == main_->client ? rect : nullptr, client_bounds());
    return true;
}

// ---- pointers ----------------------------------------------------------------------

HPOINTER qt_window_system::query_sys_pointer(HWND, LONG id, bool) {
    return pointer_base + static_cast<HPOINTER>(id);
}

bool qt_window_system::set_pointer(HWND, HPOINTER pointer) {
    if (!main_) return false;
    main_->client_widget->setCursor(cursor_shape(pointer));
    // The pointer must change now, also when a long action keeps the loop from running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

bool qt_window_system::set_pointer_pos(HWND, LONG x, LONG y) {
    QScreen* screen = the_screen();
    if (!screen) return false;
    // The pixel whose centre that is: rounding the centre would land one pixel right and down.
    const QPointF centre = global_from_desktop({x, y}, screen->devicePixelRatio());
    QCursor::setPos(screen, QPoint(static_cast<int>(std::floor(centre.x())), static_cast<int>(std::floor(centre.y()))));
    return true;
}

bool qt_window_system::map_window_points(HWND from, HWND to, POINTL* points, LONG count) {
    // Equal handles need no conversion. Otherwise only client to desktop and back is supported,
    // and the points stay untouched on failure.
    if (from == to) return true;
    const bool to_desktop = is_client(from) && to == HWND_DESKTOP;
    const bool from_desktop = from == HWND_DESKTOP && is_client(to);
    if (!to_desktop && !from_desktop) return false;
    qt_client_widget& client = *main_->client_widget;
    const qreal ratio = client.devicePixelRatioF();
    for (LONG k = 0; k < count; ++k) {
        if (to_desktop) {
            // The way out goes from client pixels to logical widget coordinates, then to Qt's
            // global ones, then to desktop pixels. The other branch takes the same steps
            // backwards.
            const QPointF local = widget_point(points[k], client.device_height(), ratio);
            points[k] = desktop_from_global(client.mapToGlobal(local), ratio);
        } else {
            const QPointF global = global_from_desktop(points[k], ratio);
            points[k] = client_point(client.mapFromGlobal(global), client.device_height(), ratio);
        }
    }
    return true;
}

// While a button is held, Qt delivers every move and the release to the pressed widget,
// so the capture only needs to be remembered.
bool qt_window_system::set_capture(HWND, HWND hwnd) {
    if (hwnd != NULLHANDLE && !is_client(hwnd)) return false;
    capture_ = hwnd;
    return true;
}

// ---- help --------------------------------------------------------------------------

HWND qt_window_system::create_help_instance(HAB, HELPINIT* init) {
    const HWND help = new_handle();
    const char* title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "";
    helps_[help] = std::make_unique<qt_help_viewer>(help_directory_, title);
    init->ulReturnCode = 0;
    return help;
}

bool qt_window_system::associate_help_instance(HWND help, HWND frame) {
    auto found = helps_.find(help);
    if (found == helps_.end()) return false;
    // Any handle other than the current frame's detaches the viewer and still counts as success.
    found->second->associate(main_ && frame == main_->frame ? main_->frame_widget.get() : nullptr);
    return true;
}

bool qt_window_system::destroy_help_instance(HWND help) { return helps_.erase(help) > 0; }

MRESULT qt_window_system::help_message(HWND help, ULONG msg, MPARAM mp1, MPARAM) {
    // at() would throw for an unknown handle; deliver calls this only after finding it in helps_.
    qt_help_viewer& viewer = *helps_.at(help);
    if (msg == HM_HELP_CONTENTS) viewer.show_contents(mp1);
    if (msg == HM_DISPLAY_HELP) viewer.show_using_help();
    return 0;
}

// ---- tones and pauses --------------------------------------------------------------

void qt_window_system::beep(ULONG frequency, ULONG duration_ms) { play_tone(frequency, duration_ms); }

void qt_window_system::sleep(ULONG ms) {
    // repaint draws at once, where update would only ask for it, so everything drawn so far is
    // visible before the pause begins.
    if (main_) main_->client_widget->repaint();
    pause_without_input(ms);
    if (main_) main_->client_widget->update();
}

// ---- widget reports ----------------------------------------------------------------

void qt_window_system::client_input(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (main_) queue_.post_input(make_msg(main_->client, msg, mp1, mp2));
}

void qt_window_system::client_resized(LONG cx, LONG cy) {
    // Compared with the size last queued, not the one last delivered, so a repeated report adds
    // nothing even while the first WM_SIZE still waits.
    if (!main_ || (cx == main_->posted.cx && cy == main_->posted.cy)) return;
    const SIZEL old = main_->posted;
    main_->posted = {cx, cy};
    // The first parameter carries the old size and the second the new one.
    queue_.post_input(make_msg(main_->client, WM_SIZE, MPFROM2SHORT(static_cast<SHORT>(old.cx), static_cast<SHORT>(old.cy)),
                         MPFROM2SHORT(static_cast<SHORT>(cx), static_cast<SHORT>(cy))));
    queue_.invalidate(nullptr, client_bounds());
}

void qt_window_system::window_exposed() {
    // Until the program answers, the widget keeps showing the buffer as it is.
    if (main_) queue_.invalidate(nullptr, client_bounds());
}

void qt_window_system::close_requested() {
    // Only a request: the frame stays until the program answers WM_CLOSE by destroying it.
    if (main_) queue_.post(make_msg(main_->client, WM_CLOSE, 0, 0));
}

void qt_window_system::menu_command(USHORT id) {
    if (main_)
        queue_.post(make_msg(main_->client, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)),
                             MPFROM2SHORT(CMDSRC_MENU, 0)));
}

void qt_window_system::files_dropped(const std::vector<std::string>& paths) {
    if (!main_ || paths.empty()) return;
    // The message carries no paths; they collect here until take_dropped_files fetches them. After
    // two quick drops the first fetch returns both sets and the second may be empty.
    dropped_.insert(dropped_.end(), paths.begin(), paths.end());
    queue_.post(make_msg(main_->client, WM_FILESDROPPED, 0, 0));
}

// ---- services of a desktop viewer --------------------------------------------------

bool qt_window_system::peek_msg(QMSG* msg, HWND hwnd, ULONG first, ULONG last, bool remove) {
    // Input that waits in Qt's queue must be ours to look at.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Unlike get_msg this never waits; without a matching message it just reports so.
    return queue_.peek(msg, hwnd, first, last, remove);
}

bool qt_window_system::start_timer(HWND hwnd, ULONG id, ULONG ms) {
    if (!is_client(hwnd)) return false;
    // An id in use keeps its timer and connection; starting it again only restarts it with the new
    // interval.
    std::unique_ptr<QTimer>& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            // A tick is skipped while a WM_TIMER still waits, so a slow handler does not find a
            // backlog.
            if (main_ && !queue_.holds(main_->client, WM_TIMER))
                queue_.post(make_msg(main_->client, WM_TIMER, MPFROMLONG(id), 0));
        });
    }
    // QTimer takes an int, so the interval is capped at 2^30 ms, a little over twelve days.
    timer->start(static_cast<int>(std::min<ULONG>(ms, 1u << 30)));
    return true;
}

bool qt_window_system::stop_timer(HWND hwnd, ULONG id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || (hwnd != NULLHANDLE && !is_client(hwnd))) return false;
    timers_.erase(found);
    // A tick already queued must not arrive after the stop.
    if (main_) queue_.discard(main_->client, WM_TIMER);
    return true;
}

bool qt_window_system::set_window_text(HWND hwnd, const char* text) {
    // Only the status line's text can be set this way; it is read as UTF-8, unlike the frame title
    // given at creation.
    if (!main_ || hwnd != main_->status || !main_->status_label) return false;
    main_->status_label->setText(QString::fromUtf8(text ? text : ""));
    return true;
}

bool qt_window_system::query_profile_string(const char* app, const char* key, std::string* out) {
    const QString name = QString::fromUtf8(app) + QLatin1Char('/') + QString::fromUtf8(key);
    // A missing entry leaves `out` untouched, so the caller can tell it from a stored empty
    // string.
    if (!settings_->contains(name)) return false;
    *out = settings_->value(name).toString().toStdString();
    return true;
}

bool qt_window_system::write_profile_string(const char* app, const char* key, const char* value) {
    const QString name = QString::fromUtf8(app) + QLatin1Char('/') + QString::fromUtf8(key);
    settings_->setValue(name, QString::fromUtf8(value));
    // Written out at once, so that the status below tells whether this value could be stored.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

// The list is handed over and left empty, so each path is returned once.
std::vector<std::string> qt_window_system::take_dropped_files() { return std::exchange(dropped_, {}); }

QSize qt_window_system::saved_normal_size() const {
    return settings_->value(QStringLiteral("window/normal_size")).toSize();
}

void qt_window_system::save_normal_size(const QWidget& frame) {
    // A maximised or full-screen frame saves the size it would return to, not the one it has now.
    const QSize size = frame.isMaximized() || frame.isFullScreen() ? frame.normalGeometry().size() : frame.size();
    // The same lower limit as in restored_geometry; a smaller size leaves the earlier saved one in
    // place.
    if (size.width() < 100 || size.height() < 100) return;
    settings_->setValue(QStringLiteral("window/normal_size"), size);
    settings_->sync();
}

// ---- accessors for tests -----------------------------------------------------------

qt_frame_window* qt_window_system::frame_widget() const { return main_ ? main_->frame_widget.get() : nullptr; }
qt_client_widget* qt_window_system::client_widget() const { return main_ ? main_->client_widget : nullptr; }
qt_menu_bar* qt_window_system::menu_bar() const { return main_ ? main_->menu_bar : nullptr; }
// Null until create_ps has been called, even when a frame exists, and again after destroy_ps.
raster_surface* qt_window_system::client_surface() const { return main_ ? main_->surface.get() : nullptr; }

qt_help_viewer* qt_window_system::help_viewer(HWND help) const {
    auto found = helps_.find(help);
    return found == helps_.end() ? nullptr : found->second.get();
}
