// A scripted window system for tests: one frame with its client, menu and help
// instance, a message queue that tests post to and pump, dialogs answered by
// scripts, and a record of everything the program asked of the system.
// It owns its windows and the client's drawing surfaces; it never touches program state.
//
// Sections: records the fake keeps; dialog and file-dialog scripts; the class
// (set-up options, input helpers, queries, then the window_system operations).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pm_constants.h"
#include "platform/window_core.h"
#include "platform/window_core_dialogs.h"
#include "platform/window_core_queue.h"
#include "recording_surface.h"

class raster_surface;
struct dialog_template;

// ---- Records -------------------------------------------------------------

struct created_window_record {
    HWND parent = NULLHANDLE;
    ULONG style = 0;
    ULONG frame_flags = 0;
    std::string class_name;
    std::string title;
    ULONG resource_id = 0;
};

struct ps_request_record {
    HDC hdc = 0;
    SIZEL page{};
    ULONG options = 0;
};

struct invalidation_record {
    HWND hwnd = NULLHANDLE;
    std::optional<RECTL> rect;  // none: the whole window
    bool include_children = false;
};

struct menu_message_record {
    ULONG msg = 0;
    USHORT id = 0;
    bool include_submenus = false;
    USHORT mask = 0;   // MM_SETITEMATTR, MM_QUERYITEMATTR
    USHORT value = 0;  // MM_SETITEMATTR
    std::string text;  // MM_SETITEMTEXT
};

struct sent_message_record {
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
};

struct dialog_item_message_record {
    USHORT item = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
};

// One WinDlgBox call.
struct dialog_record {
    ULONG id = 0;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    HWND hwnd = NULLHANDLE;
    std::optional<DLGPARAM> params;  // a copy of the creation parameter, if one was given
    bool shown = false;              // false when the program has no template of this id
    bool scripted = false;           // false: answered by Esc
    ULONG result = DID_ERROR;        // the value WinDlgBox returned
    std::map<USHORT, std::string> texts_at_init;   // field texts once WM_INITDLG returned
    std::map<USHORT, std::string> texts_at_close;  // field texts when dismissed
    std::map<USHORT, int> text_limits;             // EM_SETTEXTLIMIT per field
    std::vector<dialog_item_message_record> item_messages;
};

struct file_dialog_record {
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::string title;
    std::string ok_button;
    ULONG flags = 0;
    std::string initial_name;  // szFullFile as the program filled it
    std::string filters;       // pszFilters, empty when null
    bool scripted = false;
    LONG result = 0;           // lReturn as filled, 0 when the dialog failed
    std::string full_file;     // szFullFile as returned
};

struct message_box_record {
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::string text;
    std::string title;
    ULONG id = 0;
    ULONG style = 0;
};

// WinCreateHelpInstance's record, strings copied (an absent string is empty, with its flag false).
struct help_init_record {
    ULONG cb = 0;
    ULONG return_code_in = 0;
    bool has_tutorial = false;
    std::string tutorial;
    ULONG help_table = 0;
    HMODULE help_table_module = 0;
    HMODULE accel_action_bar_module = 0;
    ULONG accel_table = 0;
    ULONG action_bar = 0;
    std::string window_title;
    ULONG show_panel_id = 0;
    std::string library_name;
};

struct beep_record {
    ULONG frequency = 0;
    ULONG duration_ms = 0;
    friend bool operator==(const beep_record&, const beep_record&) = default;
};

struct map_points_record {
    HWND from = NULLHANDLE;
    HWND to = NULLHANDLE;
    std::vector<POINTL> in;
    std::vector<POINTL> out;
};

// ---- Scripts -------------------------------------------------------------

// The answers for one expected WinDlgBox call, run in order after WM_INITDLG
// until the dialog procedure dismisses the dialog. Keys act on the control with the
// focus, as the window core's dialog rules say: the dialog opens with the focus on its
// first entry field; typing into a field or pressing a button moves the focus there.
class dialog_script {
public:
    explicit dialog_script(ULONG id) : id_(id) {}
    // Types `text` into entry field `item`, cut to its text limit; the field gets the focus.
    dialog_script& set_text(USHORT item, std::string text);
    // Moves the focus to a control, as Tab would.
    dialog_script& focus(USHORT item);
    // Clicks a radio button: WM_CONTROL (item, BN_CLICKED).
    dialog_script& click(USHORT item);
    // Presses a push button: WM_COMMAND (item, CMDSRC_PUSHBUTTON).
    dialog_script& press(USHORT item);
    // The dialog keys on the focused control, and the title bar's close button.
    dialog_script& enter();
    dialog_script& space();
    dialog_script& escape();
    dialog_script& close_box();
    // Alt with a letter.
    dialog_script& alt(char letter);

    ULONG id() const { return id_; }

    enum class step_kind { set_text, focus, click, press, key };
    struct step {
        step_kind kind;
        USHORT item = 0;
        std::string text;
        dialog_key key = dialog_key::enter;
        char letter = 0;
    };
    const std::vector<step>& steps() const { return steps_; }

private:
    ULONG id_;
    std::vector<step> steps_;
};

// The answer for one expected WinFileDlg call.
class file_dialog_script {
public:
    explicit file_dialog_script(std::string path) : path_(std::move(path)) {}
    // Cancels instead of choosing the path.
    file_dialog_script& cancel();
    // The dialog cannot be shown: WinFileDlg returns 0.
    file_dialog_script& fail();

    enum class outcome { choose, cancel, fail };
    outcome answer() const { return answer_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    outcome answer_ = outcome::choose;
};

// ---- The fake ------------------------------------------------------------

class fake_window_system : public window_core {
public:
    // Handles the fake hands out.
    static constexpr HWND frame_hwnd = 0x1001;
    static constexpr HWND client_hwnd = 0x1002;
    static constexpr HWND menu_hwnd = 0x1003;
    static constexpr HWND help_hwnd = 0x1004;
    static constexpr HDC client_hdc = 0x51;
    static constexpr HWND first_dialog_hwnd = 0x2001;
    static constexpr HWND file_dialog_hwnd = 0x3001;
    static constexpr HWND status_line_hwnd = 0x1005;

    fake_window_system();
    ~fake_window_system() override;
    fake_window_system(const fake_window_system&) = delete;
    fake_window_system& operator=(const fake_window_system&) = delete;

    // -- Set-up options, before the window is created --
    // Client size given by the first WM_SIZE (default 640 x 480).
    void set_client_size(int cx, int cy);
    // Full-screen size answered for system values 36 and 37 (default 1024 x 768).
    void set_full_screen_size(int cx, int cy);
    // Device resolutions in pels per metre, horizontal then vertical (default 3780 x 3780).
    void set_resolution(LONG horizontal, LONG vertical);
    void fail_open_window_dc(bool fail) { fail_open_dc_ = fail; }
    void fail_create_ps(bool fail) { fail_create_ps_ = fail; }
    // What WinCreateHelpInstance gives: no instance at all, or one with this return code.
    void fail_help_instance(bool fail) { fail_help_ = fail; }
    void set_help_return_code(ULONG rc) { help_rc_ = rc; }
    // Desktop position of the client's lower-left corner (default 0, 0).
    void set_client_origin(POINTL origin) { client_origin_ = origin; }

    // -- Input: each posts to the client; pump() delivers --
    void post(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
    // A menu command: WM_COMMAND (id, CMDSRC_MENU in the low word of mp2).
    void menu_command(USHORT id);
    // Button 1, 2 or 3 down / up at a client point (x low 16 bits, y high, signed).
    void press(int button, SHORT x, SHORT y);
    void release(int button, SHORT x, SHORT y);
    void move(SHORT x, SHORT y);
    // The system's sequence for a double click: down, up, double click, up.
    void double_click(int button, SHORT x, SHORT y);
    // Esc as WM_CHAR: KC_VIRTUALKEY with VK_ESC in the high word of mp2; KC_KEYUP on release.
    void esc_press();
    void esc_release();
    // Any other key as WM_CHAR: a virtual key (`vkey` != 0) or a character, with KC_ shift flags.
    void key(USHORT vkey, char ch = 0, USHORT shift_flags = 0);
    // Button down and mouse moves carrying KC_ shift flags in the high word of mp2.
    void press_with(int button, SHORT x, SHORT y, USHORT shift_flags);
    void move_with(SHORT x, SHORT y, USHORT shift_flags);
    // Wheel notches (positive away from the user) at a client point.
    void wheel(SHORT x, SHORT y, SHORT notches, USHORT shift_flags = 0);
    // Files dropped on the client: WM_FILESDROPPED, the paths kept for WinTakeDroppedFiles.
    void drop_files(std::vector<std::string> paths);
    // Posts WM_TIMER for a running timer, as if its period had passed; false when it is not running.
    bool fire_timer(ULONG id);
    // Dispatches until the queue is empty and nothing is invalid. Stops at WM_QUIT
    // (see quit_seen()); fails the test after 100000 messages.
    void pump();
    // New client size: WM_SIZE is sent at once and the whole client becomes invalid.
    void resize(int cx, int cy);

    // -- Scripts --
    // Queues the answers of the next WinDlgBox call; it must be for template `id`.
    dialog_script& script_dialog(ULONG id);
    // Queues the answer of the next WinFileDlg call.
    file_dialog_script& script_file_dialog(std::string path = "");
    // Scripts queued but not used yet.
    size_t unused_scripts() const { return dialog_scripts_.size() + file_scripts_.size(); }
    // Faults found while answering dialogs (wrong template, script ended without
    // dismissal, unknown item...); returns them and forgets them.
    std::vector<std::string> take_script_faults();

    // -- Queries --
    HWND frame() const { return frame_alive_ ? frame_hwnd : NULLHANDLE; }
    HWND client() const { return frame_alive_ ? client_hwnd : NULLHANDLE; }
    int client_cx() const { return client_cx_; }
    int client_cy() const { return client_cy_; }
    // The client's presentation space and its pixels; null before create_ps or after destroy_ps.
    recording_surface* client_surface() const;
    raster_surface* client_raster() const;
    const std::vector<created_window_record>& created_windows() const { return created_windows_; }
    const std::vector<std::string>& registered_classes() const { return class_names_; }
    ULONG class_style(const std::string& name) const;
    const std::vector<ps_request_record>& ps_requests() const { return ps_requests_; }
    int destroyed_ps_count() const { return destroyed_ps_; }
    // Queued messages not yet delivered.
    const std::deque<QMSG>& queue() const { return queue_.messages(); }
    bool quit_seen() const { return quit_seen_; }
    // Every WinInvalidateRect call, oldest first, and the region still to paint.
    const std::vector<invalidation_record>& invalidations() const { return invalidations_; }
    std::optional<RECTL> invalid_rect() const { return queue_.invalid(); }
    int paint_count() const { return paint_count_; }
    // The menu item's current attributes and text (from the resource, then the program's changes).
    USHORT menu_attr(USHORT id) const;
    bool menu_checked(USHORT id) const { return (menu_attr(id) & MIA_CHECKED) != 0; }
    std::string menu_text(USHORT id) const;
    bool has_menu_item(USHORT id) const { return menu_.count(id) != 0; }
    const std::vector<menu_message_record>& menu_messages() const { return menu_messages_; }
    const std::vector<dialog_record>& dialogs() const { return dialogs_; }
    const std::vector<file_dialog_record>& file_dialogs() const { return file_dialogs_; }
    const std::vector<message_box_record>& message_boxes() const { return message_boxes_; }
    // Pointer handle the fake gives for a system pointer id.
    static HPOINTER sys_pointer(LONG id) { return static_cast<HPOINTER>(0x700 + id); }
    const std::vector<HPOINTER>& pointer_history() const { return pointer_history_; }
    HPOINTER current_pointer() const { return pointer_history_.empty() ? 0 : pointer_history_.back(); }
    const std::vector<POINTL>& pointer_positions() const { return pointer_positions_; }
    const std::vector<map_points_record>& mapped_points() const { return mapped_points_; }
    // Every WinSetCapture argument and the window holding the capture now.
    const std::vector<HWND>& capture_history() const { return capture_history_; }
    HWND captured() const { return captured_; }
    const std::vector<help_init_record>& help_inits() const { return help_inits_; }
    const std::vector<std::pair<HWND, HWND>>& help_associations() const { return help_associations_; }
    const std::vector<HWND>& destroyed_help() const { return destroyed_help_; }
    const std::vector<sent_message_record>& help_messages() const { return help_messages_; }
    const std::vector<SWCNTRL>& switch_entries() const { return switch_entries_; }
    const std::vector<beep_record>& beeps() const { return beeps_; }
    const std::vector<ULONG>& sleeps() const { return sleeps_; }
    // Running timers: id -> period in ms.
    const std::map<ULONG, ULONG>& timers() const { return timers_; }
    // The status line's text as last set.
    const std::string& status_text() const { return status_text_; }
    // The user's profile, section -> key -> value; tests may preset it before creation.
    std::map<std::string, std::map<std::string, std::string>>& profile() { return profile_; }
    // Forgets the histories of pointers, captures, beeps, sleeps, invalidations,
    // menu and help messages and message boxes; state (capture, menu, region) stays.
    void clear_histories();
    // Forgets the records of the dialogs and file dialogs shown so far, for runs too long
    // to keep them all; none may be open.
    void forget_dialog_records();

    // -- window_system --
    bool register_class(const char* name, PFNWP proc, ULONG style) override;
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

    // The control that has the focus in an open dialog; 0 when none has or no such dialog.
    USHORT focused_item(HWND dialog) const;

protected:
    std::optional<std::string> item_text(HWND dialog, ULONG id) override;
    void validate(HWND hwnd) override;

private:
    struct window_class {
        PFNWP proc = nullptr;
        ULONG style = 0;
    };
    struct menu_item {
        USHORT attr = 0;
        std::string text;
        bool top_level = false;  // an item of the menu bar itself
    };
    struct dialog_field {
        std::string text;
        int limit = default_entry_limit;
    };
    // A dialog being shown.
    struct open_dialog {
        size_t record = 0;  // index into dialogs_
        PFNWP proc = nullptr;
        const dialog_template* tmpl = nullptr;
        std::map<USHORT, dialog_field> fields;
        USHORT focus = 0;
        bool dismissed = false;
        ULONG result = DID_ERROR;
    };
    struct client_ps {
        std::unique_ptr<raster_surface> raster;
        std::unique_ptr<recording_surface> recorder;
    };

    MRESULT call_client(ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT menu_proc(ULONG msg, MPARAM mp1, MPARAM mp2);
    void load_menu();
    // The system's own repaint of the whole client (not recorded as the program's request).
    void whole_client_invalid();
    // Unions a rectangle of the client (null: all of it) into the region to paint.
    void add_invalid(const RECTL* rect);
    open_dialog* find_dialog(HWND dialog);
    void fault(std::string what);
    void check_item(open_dialog& d, USHORT item, const char* use);
    void run_script(HWND hwnd, open_dialog& d, const dialog_script* script);
    std::map<USHORT, std::string> field_texts(const open_dialog& d) const;
    void send_action(HWND hwnd, open_dialog& d, const dialog_action& a);

    // Options.
    int client_cx_ = 640, client_cy_ = 480;
    int screen_cx_ = 1024, screen_cy_ = 768;
    LONG resolution_h_ = 3780, resolution_v_ = 3780;
    bool fail_open_dc_ = false, fail_create_ps_ = false, fail_help_ = false;
    ULONG help_rc_ = 0;
    POINTL client_origin_{};

    // Windows.
    std::map<std::string, window_class> classes_;
    std::vector<std::string> class_names_;
    PFNWP client_proc_ = nullptr;
    bool frame_alive_ = false;
    bool help_alive_ = false;
    std::map<USHORT, menu_item> menu_;
    std::unique_ptr<client_ps> ps_;
    std::vector<std::unique_ptr<client_ps>> retired_ps_;

    // Queue and painting.
    message_queue queue_;
    ULONG time_ = 0;
    bool quit_seen_ = false;
    int paint_count_ = 0;

    // Dialogs.
    std::deque<dialog_script> dialog_scripts_;
    std::deque<file_dialog_script> file_scripts_;
    std::map<HWND, open_dialog> open_dialogs_;
    HWND next_dialog_ = first_dialog_hwnd;
    std::vector<std::string> faults_;

    // Records.
    std::vector<created_window_record> created_windows_;
    std::vector<ps_request_record> ps_requests_;
    int destroyed_ps_ = 0;
    std::vector<invalidation_record> invalidations_;
    std::vector<menu_message_record> menu_messages_;
    std::vector<dialog_record> dialogs_;
    std::vector<file_dialog_record> file_dialogs_;
    std::vector<message_box_record> message_boxes_;
    std::vector<HPOINTER> pointer_history_;
    std::vector<POINTL> pointer_positions_;
    std::vector<map_points_record> mapped_points_;
    std::vector<HWND> capture_history_;
    HWND captured_ = NULLHANDLE;
    std::vector<help_init_record> help_inits_;
    std::vector<std::pair<HWND, HWND>> help_associations_;
    std::vector<HWND> destroyed_help_;
    std::vector<sent_message_record> help_messages_;
    std::vector<SWCNTRL> switch_entries_;
    std::vector<beep_record> beeps_;
    std::vector<ULONG> sleeps_;
    std::map<ULONG, ULONG> timers_;
    std::string status_text_;
    std::map<std::string, std::map<std::string, std::string>> profile_;
    std::vector<std::string> dropped_;
};
