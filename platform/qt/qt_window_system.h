// The window system of the running program on Qt 6 Widgets: our own message queue fed by
// the widgets, one frame with its menu bar and client, the client's presentation space
// (a raster surface shown as it is), modal dialogs built from the templates, the file
// dialog, message boxes, pointers, help windows, tones and pauses.
// Needs a QApplication; the widgets only queue, so a window procedure runs only from
// dispatch_msg, send_msg and inside dialogs.
#pragma once

#include <QElapsedTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_event_sink.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/window_core.h"
#include "platform/window_core_queue.h"

class QSettings;
class QSize;
class QTimer;
class QWidget;
class qt_client_widget;
class qt_frame_window;
class qt_menu_bar;
class qt_template_dialog;
class raster_surface;

class qt_window_system final : public window_core, private qt_event_sink {
public:
    // `help_directory` holds the HTML help pages; empty when there are none.
    explicit qt_window_system(std::string help_directory = default_help_directory());
    ~qt_window_system() override;

    bool register_class(const char* name, PFNWP proc, ULONG style) override;
    // One frame per process: a second call fails with 0.
    HWND create_std_window(HWND parent, ULONG style, ULONG frame_flags, const char* class_name, const char* title,
                           ULONG resource_id, HWND* client) override;
    bool get_msg(QMSG* msg) override;
    MRESULT dispatch_msg(const QMSG& msg) override;
    bool post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    MRESULT send_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    bool destroy_window(HWND hwnd) override;
    HWND query_window(HWND hwnd, LONG cmd) override;
    HWND window_from_id(HWND parent, ULONG id) override;
    bool query_window_rect(HWND hwnd, RECTL* rect) override;
    LONG query_sys_value(HWND desktop, LONG index) override;
    bool query_window_process(HWND hwnd, PID* pid, TID* tid) override;
    HSWITCH add_switch_entry(const SWCNTRL& entry) override;

    HDC open_window_dc(HWND hwnd) override;
    HPS create_ps(HDC hdc, SIZEL page, ULONG options) override;
    bool destroy_ps(HPS hps) override;
    bool dev_query_caps(HDC hdc, LONG start, LONG count, LONG* out) override;
    HPS begin_paint(HWND hwnd, HPS hps, RECTL* update) override;
    bool end_paint(HPS hps) override;
    bool invalidate_rect(HWND hwnd, const RECTL* rect, bool include_children) override;

    ULONG dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, const void* create_params) override;
    bool dismiss_dlg(HWND dialog, ULONG result) override;
    bool set_dlg_item_text(HWND dialog, ULONG id, const char* text) override;
    MRESULT send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    HWND file_dlg(HWND parent, HWND owner, FILEDLG* request) override;
    ULONG message_box(HWND parent, HWND owner, const char* text, const char* title, ULONG id,
                      ULONG style) override;

    HPOINTER query_sys_pointer(HWND desktop, LONG id, bool copy) override;
    bool set_pointer(HWND desktop, HPOINTER pointer) override;
    bool set_pointer_pos(HWND desktop, LONG x, LONG y) override;
    bool map_window_points(HWND from, HWND to, POINTL* points, LONG count) override;
    bool set_capture(HWND desktop, HWND hwnd) override;

    HWND create_help_instance(HAB hab, HELPINIT* init) override;
    bool associate_help_instance(HWND help, HWND frame) override;
    bool destroy_help_instance(HWND help) override;

    void beep(ULONG frequency, ULONG duration_ms) override;
    void sleep(ULONG ms) override;

    bool peek_msg(QMSG* msg, HWND hwnd, ULONG first, ULONG last, bool remove) override;
    bool start_timer(HWND hwnd, ULONG id, ULONG ms) override;
    bool stop_timer(HWND hwnd, ULONG id) override;
    bool set_window_text(HWND hwnd, const char* text) override;
    bool query_profile_string(const char* app, const char* key, std::string* out) override;
    bool write_profile_string(const char* app, const char* key, const char* value) override;
    std::vector<std::string> take_dropped_files() override;

    // The backend's parts, for tests; null while they do not exist.
    qt_frame_window* frame_widget() const;
    qt_client_widget* client_widget() const;
    qt_menu_bar* menu_bar() const;
    raster_surface* client_surface() const;
    // The widget of a running dialog.
    qt_template_dialog* dialog_widget(HWND dialog) const;
    qt_help_viewer* help_viewer(HWND help) const;
    // True while a message is queued or part of the client is invalid: get_msg would not wait.
    bool has_pending() const { return !queue_.empty() || queue_.has_invalid(); }
    // The window that holds the capture; NULLHANDLE when none does.
    HWND capture() const { return capture_; }

protected:
    std::optional<std::string> item_text(HWND dialog, ULONG id) override;
    void validate(HWND hwnd) override;

private:
    struct main_window;
    struct running_dialog;

    void client_input(ULONG msg, MPARAM mp1, MPARAM mp2) override;
    void client_resized(LONG cx, LONG cy) override;
    void window_exposed() override;
    void close_requested() override;
    void menu_command(USHORT id) override;
    void files_dropped(const std::vector<std::string>& paths) override;
    // The frame's normal size kept from an earlier run; invalid when there is none.
    QSize saved_normal_size() const;
    void save_normal_size(const QWidget& frame);

    HWND new_handle() { return next_handle_++; }
    QMSG make_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) const;
    MRESULT deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT client_message(ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT menu_message(ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT help_message(HWND help, ULONG msg, MPARAM mp1, MPARAM mp2);
    void notify_dialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
    void resize_surface(LONG cx, LONG cy);
    RECTL client_bounds() const;
    bool is_client(HWND hwnd) const;
    QWidget* widget_of(HWND owner) const;
    QWidget* dialog_control(HWND dialog, ULONG id) const;

    std::map<std::string, PFNWP> classes_;
    std::unique_ptr<main_window> main_;
    std::map<HWND, std::unique_ptr<running_dialog>> dialogs_;
    std::map<HWND, std::unique_ptr<qt_help_viewer>> helps_;
    message_queue queue_;
    HWND capture_ = NULLHANDLE;
    HWND next_handle_ = 0x100;
    std::string help_directory_;
    QElapsedTimer clock_;
    std::map<ULONG, std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<QSettings> settings_;
    std::vector<std::string> dropped_;
};
