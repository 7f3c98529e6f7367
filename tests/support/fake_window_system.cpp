// Sections: scripts; set-up and input helpers; windows and the queue; menu;
// painting; dialogs; file dialog and message boxes; pointers; help and base services.
#include "fake_window_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/raster/raster_surface.h"
#include "resources/resources.h"

namespace {

// Ceiling on messages delivered by one call to pump. A handler that keeps posting, or never takes
// the invalid area, then ends in a test failure instead of a hang.
constexpr int pump_limit = 100000;

// Each button has three consecutive messages (down, up, double click), so the same message for the
// next button lies 3 higher. Passing WM_BUTTON1UP and button 2 gives WM_BUTTON1UP + 3, the up
// message of button 2. The caller chooses the kind of event through button1_msg.
ULONG button_message(ULONG button1_msg, int button) {
    assert(button >= 1 && button <= 3 && "buttons are 1, 2 and 3");
    return button1_msg + static_cast<ULONG>(3 * (button - 1));
}

// Accepts a null template and answers null, so callers test one pointer for both "no template" and
// "no such item".
const control_def* find_control(const dialog_template* t, USHORT id) { return t ? find_control(*t, id) : nullptr; }

// Wording for the fault texts of run_script. Kinds other than the three named here are reported as
// static controls.
const char* kind_name(control_kind k) {
    switch (k) {
    case control_kind::entry: return "entry field";
    case control_kind::radio: return "radio button";
    case control_kind::push_button: return "push button";
    default: return "static control";
    }
}

}  // namespace

// ---- Scripts -------------------------------------------------------------

dialog_script& dialog_script::set_text(USHORT item, std::string text) {
    // Steps are only stored here; run_script plays them in the order of the calls. Returning *this
    // lets a test chain them.
    steps_.push_back({step_kind::set_text, item, std::move(text)});
    return *this;
}
dialog_script& dialog_script::focus(USHORT item) {
    steps_.push_back({step_kind::focus, item, {}});
    return *this;
}
dialog_script& dialog_script::click(USHORT item) {
    steps_.push_back({step_kind::click, item, {}});
    return *this;
}
dialog_script& dialog_script::press(USHORT item) {
    steps_.push_back({step_kind::press, item, {}});
    return *this;
}
dialog_script& dialog_script::enter() {
    // Key steps carry item 0 because a key acts on whichever item has the focus when run_script
    // reaches the step.
    steps_.push_back({step_kind::key, 0, {}, dialog_key::enter});
    return *this;
}
dialog_script& dialog_script::space() {
    steps_.push_back({step_kind::key, 0, {}, dialog_key::space});
    return *this;
}
dialog_script& dialog_script::escape() {
    steps_.push_back({step_kind::key, 0, {}, dialog_key::escape});
    return *this;
}
dialog_script& dialog_script::close_box() {
    steps_.push_back({step_kind::key, 0, {}, dialog_key::close_box});
    return *this;
}
dialog_script& dialog_script::alt(char letter) {
    steps_.push_back({step_kind::key, 0, {}, dialog_key::alt_letter, letter});
    return *this;
}

// cancel and fail overwrite the same answer, so the last call wins. With either of them the
// scripted path is not copied into the request.
file_dialog_script& file_dialog_script::cancel() {
    answer_ = outcome::cancel;
    return *this;
}
file_dialog_script& file_dialog_script::fail() {
    answer_ = outcome::fail;
    return *this;
}

// ---- Set-up and input helpers --------------------------------------------

fake_window_system::fake_window_system() = default;
fake_window_system::~fake_window_system() = default;

// Only stores the size: no WM_SIZE is sent and an existing raster keeps its dimensions. Call it
// before the window is created; once a window is up, resize also informs the client and the
// raster.
void fake_window_system::set_client_size(int cx, int cy) {
    client_cx_ = cx;
    client_cy_ = cy;
}

void fake_window_system::set_full_screen_size(int cx, int cy) {
    screen_cx_ = cx;
    screen_cy_ = cy;
}

// These two values are what dev_query_caps reports for the horizontal and vertical resolution
// items.
void fake_window_system::set_resolution(LONG horizontal, LONG vertical) {
    resolution_h_ = horizontal;
    resolution_v_ = vertical;
}

// Queues for the client; nothing runs until the queue is pumped. Input sent without a live window
// is reported as a non-fatal test failure, so a test that forgot to create one doesn't pass by
// accident. WM_QUIT is accepted even then.
void fake_window_system::post(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!post_msg(client_hwnd, msg, mp1, mp2)) ADD_FAILURE() << "posting to a client that does not exist";
}

// The command goes straight to the client's queue and doesn't consult the menu, so an item that is
// disabled or absent still produces its WM_COMMAND.
void fake_window_system::menu_command(USHORT id) {
    post(WM_COMMAND, MPFROM2SHORT(static_cast<SHORT>(id), 0), MPFROM2SHORT(CMDSRC_MENU, 0));
}

void fake_window_system::press(int button, SHORT x, SHORT y) {
    post(button_message(WM_BUTTON1DOWN, button), MPFROM2SHORT(x, y));
}

void fake_window_system::release(int button, SHORT x, SHORT y) {
    post(button_message(WM_BUTTON1UP, button), MPFROM2SHORT(x, y));
}

void fake_window_system::move(SHORT x, SHORT y) { post(WM_MOUSEMOVE, MPFROM2SHORT(x, y)); }

// The second press arrives as the double-click message, not as another down message. The client
// sees down, up, double click, up, and the last release matters to code that pairs each press with
// an up.
void fake_window_system::double_click(int button, SHORT x, SHORT y) {
    press(button, x, y);
    release(button, x, y);
    post(button_message(WM_BUTTON1DBLCLK, button), MPFROM2SHORT(x, y));
    release(button, x, y);
}

void fake_window_system::esc_press() {
    // Flags in the low word, then a repeat count of 1 and the key's scan code.
    post(WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | 1u << 16 | 1u << 24), MPFROM2SHORT(0, VK_ESC));
}

// Same packing as esc_press with KC_KEYUP added; that flag is all that tells the two messages
// apart.
void fake_window_system::esc_release() {
    post(WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | KC_KEYUP | 1u << 16 | 1u << 24), MPFROM2SHORT(0, VK_ESC));
}

// Delivers messages until the queue is empty and no live window needs painting. Handlers may post
// more while it runs, and those are delivered in the same call.
void fake_window_system::pump() {
    for (int delivered = 0;; ++delivered) {
        // Must be tested before get_msg, which treats an empty queue as a failure. An invalid area
        // counts only while the frame lives, since without a window nobody could paint it.
        if (queue_.empty() && !(queue_.has_invalid() && frame_alive_)) return;
        if (delivered >= pump_limit) {
            ADD_FAILURE() << "pump: still busy after " << pump_limit << " messages (a message loop that never settles)";
            // Replacing the queue drops the endless traffic, so a later pump in the same test
            // starts from an empty queue.
            queue_ = message_queue();
            return;
        }
        QMSG m;
        // get_msg answers false for WM_QUIT, which stops the loop without dispatching it.
        if (!get_msg(&m)) return;
        dispatch_msg(m);
    }
}

void fake_window_system::resize(int cx, int cy) {
    // Both sizes travel as 16-bit halves of a message parameter, so a value above 32767 would
    // change sign on the way.
    assert(cx >= 0 && cy >= 0 && cx <= 32767 && cy <= 32767 && "window sizes are 16-bit");
    // Packed before the members are overwritten, because WM_SIZE carries the old size as well as
    // the new one.
    const MPARAM old_size = MPFROM2SHORT(static_cast<SHORT>(client_cx_), static_cast<SHORT>(client_cy_));
    client_cx_ = cx;
    client_cy_ = cy;
    // The raster changes first, so a WM_SIZE handler that draws at once already meets a surface of
    // the new size.
    if (ps_) ps_->raster->resize(cx, cy);
    // Sent synchronously: the client has handled the new size when resize returns. The repaint
    // requested next waits for the message loop.
    call_client(WM_SIZE, old_size, MPFROM2SHORT(static_cast<SHORT>(cx), static_cast<SHORT>(cy)));
    whole_client_invalid();
}

// Scripts are used in the order they were added. The returned reference is for chaining steps
// right away; dlg_box removes the script from the queue when its dialog opens, after which the
// reference is dangling.
dialog_script& fake_window_system::script_dialog(ULONG id) { return dialog_scripts_.emplace_back(id); }

file_dialog_script& fake_window_system::script_file_dialog(std::string path) {
    return file_scripts_.emplace_back(std::move(path));
}

// Hands over the faults and leaves the list empty, so each fault is returned once.
std::vector<std::string> fake_window_system::take_script_faults() {
    std::vector<std::string> taken;
    taken.swap(faults_);
    return taken;
}

// Collects the fault without failing the test, which lets tests check for expected faults. A test
// has to call take_script_faults to notice the others.
void fake_window_system::fault(std::string what) { faults_.push_back(std::move(what)); }

// Null before create_ps succeeds and again after the current space is destroyed. Retired spaces
// are not reachable through this or client_raster.
recording_surface* fake_window_system::client_surface() const { return ps_ ? ps_->recorder.get() : nullptr; }
raster_surface* fake_window_system::client_raster() const { return ps_ ? ps_->raster.get() : nullptr; }

// Answers 0 for an unknown class, the same as for a class registered with style 0.
ULONG fake_window_system::class_style(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? 0 : it->second.style;
}

USHORT fake_window_system::menu_attr(USHORT id) const {
    auto it = menu_.find(id);
    return it == menu_.end() ? 0 : it->second.attr;
}

std::string fake_window_system::menu_text(USHORT id) const {
    auto it = menu_.find(id);
    return it == menu_.end() ? std::string() : it->second.text;
}

// Empties records of past calls only. Live state such as the capture, timers, menu attributes and
// queued messages stays, and so do the dialog records, which forget_dialog_records handles.
void fake_window_system::clear_histories() {
    pointer_history_.clear();
    pointer_positions_.clear();
    mapped_points_.clear();
    capture_history_.clear();
    beeps_.clear();
    sleeps_.clear();
    invalidations_.clear();
    menu_messages_.clear();
    help_messages_.clear();
    message_boxes_.clear();
}

void fake_window_system::forget_dialog_records() {
    // An open dialog refers to its record by index into dialogs_, so clearing the records under it
    // would leave that index out of range.
    assert(open_dialogs_.empty() && "dialog records are forgotten only while no dialog is open");
    dialogs_.clear();
    file_dialogs_.clear();
}

// ---- Windows and the queue -----------------------------------------------

bool fake_window_system::register_class(const char* name, PFNWP proc, ULONG style) {
    // A null name or procedure is refused. Registering a name again replaces its procedure and
    // style, while class_names_ gains an entry for every successful call.
    if (!name || !proc) return false;
    classes_[name] = {proc, style};
    class_names_.emplace_back(name);
    return true;
}

HWND fake_window_system::create_std_window(HWND parent, ULONG style, ULONG frame_flags, const char* class_name,
                                           const char* title, ULONG resource_id, HWND* client) {
    // Recorded before any check, so refused requests can be inspected too. Null strings are kept
    // as empty ones.
    created_windows_.push_back({parent, style, frame_flags, class_name ? class_name : "", title ? title : "",
                                resource_id});
    if (frame_alive_) {
        ADD_FAILURE() << "the fake holds one main window; a second one was asked for";
        return NULLHANDLE;
    }
    auto it = classes_.find(class_name ? class_name : "");
    if (it == classes_.end()) return NULLHANDLE;
    // The procedure and the alive flag must be set before WM_CREATE is sent, since call_client
    // drops messages while either is missing.
    client_proc_ = it->second.proc;
    frame_alive_ = true;
    // Loaded ahead of WM_CREATE so that the client can already change menu items while handling
    // it.
    load_menu();
    // The handle is stored before WM_CREATE because the client procedure may read the caller's
    // variable during creation. A refusal resets it to NULLHANDLE.
    if (client) *client = client_hwnd;
    // A non-zero answer to WM_CREATE refuses the window, as the system does.
    if (call_client(WM_CREATE, 0, 0) != 0) {
        frame_alive_ = false;
        if (client) *client = NULLHANDLE;
        return NULLHANDLE;
    }
    // First size message, with an old size of 0 by 0, followed by a request to paint everything.
    // The paint itself waits for the message loop.
    call_client(WM_SIZE, 0, MPFROM2SHORT(static_cast<SHORT>(client_cx_), static_cast<SHORT>(client_cy_)));
    whole_client_invalid();
    return frame_hwnd;
}

// Never blocks. It returns false for WM_QUIT and when there is nothing to deliver, and notes both
// in quit_seen_.
bool fake_window_system::get_msg(QMSG* msg) {
    // Every attempt advances the fake clock by one tick. The client handle is passed only while
    // the frame lives, so no paint is offered for a destroyed window.
    if (!queue_.next(msg, frame_alive_ ? client_hwnd : NULLHANDLE, ++time_)) {
        ADD_FAILURE() << "get_msg on an empty queue with nothing to paint would wait forever";
        *msg = QMSG{NULLHANDLE, WM_QUIT, 0, 0, time_, {}};
        // A made-up WM_QUIT ends the caller's message loop, so the test finishes with a failure
        // instead of hanging.
        quit_seen_ = true;
        return false;
    }
    if (msg->msg == WM_QUIT) {
        quit_seen_ = true;
        return false;
    }
    return true;
}

MRESULT fake_window_system::dispatch_msg(const QMSG& msg) { return send_msg(msg.hwnd, msg.msg, msg.mp1, msg.mp2); }

bool fake_window_system::post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const bool main_window = hwnd == frame_hwnd || hwnd == client_hwnd || hwnd == menu_hwnd;
    // WM_QUIT and messages without a window are accepted at any time. Others need the live main
    // window or an open dialog, so posting to the help window or the status line is refused.
    if (msg != WM_QUIT && hwnd != NULLHANDLE && !(main_window && frame_alive_) && !find_dialog(hwnd)) return false;
    // Stamped from the same counter that get_msg advances, so later posts carry higher times.
    queue_.post(QMSG{hwnd, msg, mp1, mp2, ++time_, {}});
    return true;
}

// Routes by handle and runs the receiver before returning. A handle that matches nothing gets 0,
// as does a main window that is no longer alive.
MRESULT fake_window_system::send_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (hwnd == client_hwnd) return call_client(msg, mp1, mp2);
    if (hwnd == frame_hwnd) {
        if (!frame_alive_) return 0;
        // The frame hands commands on to its client and closes by the default.
        if (msg == WM_COMMAND) return call_client(msg, mp1, mp2);
        return def_window_proc(hwnd, msg, mp1, mp2);
    }
    if (hwnd == menu_hwnd) return frame_alive_ ? menu_proc(msg, mp1, mp2) : 0;
    if (hwnd == help_hwnd) {
        // Help messages are recorded whether or not a help instance exists at that moment.
        help_messages_.push_back({msg, mp1, mp2});
        return 0;
    }
    if (open_dialog* d = find_dialog(hwnd)) return d->proc(hwnd, msg, mp1, mp2);
    return 0;
}

// Single gate to the client procedure. Messages outside the window's lifetime are dropped with
// result 0, which a sender can't tell from a handler's own 0.
MRESULT fake_window_system::call_client(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!frame_alive_ || !client_proc_) return 0;
    return client_proc_(client_hwnd, msg, mp1, mp2);
}

// Takes the pending area and discards it, so no paint follows.
void fake_window_system::validate(HWND hwnd) {
    if (hwnd == client_hwnd || hwnd == frame_hwnd) queue_.take_invalid();
}

bool fake_window_system::destroy_window(HWND hwnd) {
    if ((hwnd != frame_hwnd && hwnd != client_hwnd) || !frame_alive_) return false;
    // Sent while the frame still counts as alive; once the flag is cleared call_client would drop
    // it and the client would miss its clean-up.
    call_client(WM_DESTROY, 0, 0);
    frame_alive_ = false;
    // Messages still queued for the three windows go, so a later pump doesn't hand them to a dead
    // window. The pending paint area is dropped for the same reason.
    for (HWND h : {frame_hwnd, client_hwnd, menu_hwnd}) queue_.discard_window(h);
    queue_.take_invalid();
    // Releases the capture without an entry in capture_history_, which holds only the program's
    // own set_capture calls.
    if (captured_ == client_hwnd) captured_ = NULLHANDLE;
    return true;
}

HWND fake_window_system::query_window(HWND hwnd, LONG cmd) {
    // Only the parent relation is modelled. A dialog's parent is the one passed to dlg_box, read
    // back from its record.
    if (cmd != QW_PARENT) return NULLHANDLE;
    if (hwnd == client_hwnd || hwnd == menu_hwnd) return frame_alive_ ? frame_hwnd : NULLHANDLE;
    if (hwnd == frame_hwnd || hwnd == help_hwnd) return HWND_DESKTOP;
    if (open_dialog* d = find_dialog(hwnd)) return dialogs_[d->record].parent;
    return NULLHANDLE;
}

HWND fake_window_system::window_from_id(HWND parent, ULONG id) {
    if (parent != frame_hwnd || !frame_alive_) return NULLHANDLE;
    if (id == FID_MENU) return menu_hwnd;
    if (id == FID_CLIENT) return client_hwnd;
    if (id == FID_STATUSLINE) return status_line_hwnd;
    return NULLHANDLE;
}

// The client starts at 0, 0 with its own size, while the frame and the desktop both report the
// full screen. On false the caller's rectangle is unchanged.
bool fake_window_system::query_window_rect(HWND hwnd, RECTL* rect) {
    if (hwnd == client_hwnd && frame_alive_) {
        *rect = {0, 0, client_cx_, client_cy_};
        return true;
    }
    if ((hwnd == frame_hwnd && frame_alive_) || hwnd == HWND_DESKTOP) {
        *rect = {0, 0, screen_cx_, screen_cy_};
        return true;
    }
    return false;
}

LONG fake_window_system::query_sys_value(HWND, LONG index) {
    // The full-screen and plain screen values are the same pair here. An index not listed answers
    // 0.
    switch (index) {
    case SV_CXFULLSCREEN:
    case SV_CXSCREEN: return screen_cx_;
    case SV_CYFULLSCREEN:
    case SV_CYSCREEN: return screen_cy_;
    default: return 0;
    }
}

bool fake_window_system::query_window_process(HWND hwnd, PID* pid, TID* tid) {
    // Both ids are fixed and written even when the handle is unknown; only the return value tells
    // whether the window exists.
    if (pid) *pid = 4242;
    if (tid) *tid = 1;
    return (hwnd == frame_hwnd || hwnd == client_hwnd) && frame_alive_;
}

HSWITCH fake_window_system::add_switch_entry(const SWCNTRL& entry) {
    switch_entries_.push_back(entry);
    // The handle is the entry's position counted from 1, so the first entry gets 1 and no handle
    // is ever 0.
    return static_cast<HSWITCH>(switch_entries_.size());
}

// ---- Menu ----------------------------------------------------------------

void fake_window_system::load_menu() {
    // Starts afresh from the resource, so changes made under an earlier window don't carry over.
    menu_.clear();
    // The lambda receives itself as an argument because it has no name to call itself by. Only the
    // outermost call passes true, which marks the items of the menu bar.
    auto add = [this](auto& self, const std::vector<menu_node>& items, bool top_level) -> void {
        for (const menu_node& node : items) {
            if (node.id == 0 && node.text.empty()) continue;  // separator
            // Stored flat by id, whatever the depth. If an id occurs twice, the item visited last
            // is the one kept.
            menu_[node.id] = {node.attributes, node.text, top_level};
            self(self, node.items, false);
        }
    };
    add(add, main_menu_resource(), true);
}

MRESULT fake_window_system::menu_proc(ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The item id is in the low half of mp1 and the include-submenus flag in the high half.
    menu_message_record rec{msg, USHORT1FROMMP(mp1), USHORT2FROMMP(mp1) != 0, 0, 0, {}};
    auto it = menu_.find(rec.id);
    // Without the include-submenus flag only the menu bar's own items are found.
    menu_item* item = it != menu_.end() && (it->second.top_level || rec.include_submenus) ? &it->second : nullptr;
    MRESULT result = 0;
    switch (msg) {
    case MM_SETITEMATTR:
        rec.mask = USHORT1FROMMP(mp2);
        rec.value = USHORT2FROMMP(mp2);
        if (item) {
            // Only bits in the mask change. With attribute 5, mask 6 and value 3, 5 & ~6 leaves 1
            // and 3 & 6 gives 2, so the result is 3.
            item->attr = static_cast<USHORT>((item->attr & ~rec.mask) | (rec.value & rec.mask));
            result = 1;
        }
        break;
    case MM_SETITEMTEXT:
        // A null text is taken as an empty string.
        if (const char* text = static_cast<const char*>(PVOIDFROMMP(mp2))) rec.text = text;
        if (item) {
            item->text = rec.text;
            result = 1;
        }
        break;
    case MM_QUERYITEMATTR:
        rec.mask = USHORT1FROMMP(mp2);
        // A missing item yields 0, just like an item with none of the asked bits set; the recorded
        // message doesn't tell them apart either.
        if (item) result = item->attr & rec.mask;
        break;
    default: break;
    }
    // Recorded after handling and whether or not the item was found, so tests also see messages
    // for unknown ids.
    menu_messages_.push_back(std::move(rec));
    return result;
}

// ---- Painting ------------------------------------------------------------

void fake_window_system::whole_client_invalid() { add_invalid(nullptr); }

// A null rectangle means the whole client. The current client rectangle goes along, so the size is
// the one at the time of the call.
void fake_window_system::add_invalid(const RECTL* rect) {
    queue_.invalidate(rect, RECTL{0, 0, client_cx_, client_cy_});
}

HDC fake_window_system::open_window_dc(HWND hwnd) {
    if (fail_open_dc_ || hwnd != client_hwnd || !frame_alive_) return 0;
    return client_hdc;
}

HPS fake_window_system::create_ps(HDC hdc, SIZEL page, ULONG options) {
    // Noted before the checks, so a failed attempt also appears among the requests.
    ps_requests_.push_back({hdc, page, options});
    if (fail_create_ps_ || hdc != client_hdc) return nullptr;
    auto ps = std::make_unique<client_ps>();
    // Takes the client size of this moment; later changes reach the raster through resize, and
    // only for the current space.
    ps->raster = std::make_unique<raster_surface>(client_cx_, client_cy_);
    // The recorder holds a plain pointer to the raster, so the two are kept together in one
    // client_ps.
    ps->recorder = std::make_unique<recording_surface>(ps->raster.get());
    // A second presentation space leaves the first one alive for whoever still holds it.
    if (ps_) retired_ps_.push_back(std::move(ps_));
    ps_ = std::move(ps);
    // The handle given out is the address of the recorder, which is what destroy_ps later
    // compares.
    return ps_->recorder.get();
}

bool fake_window_system::destroy_ps(HPS hps) {
    // Destroying the current space doesn't bring a retired one back: client_surface stays null
    // until the next create_ps.
    if (ps_ && hps == ps_->recorder.get()) {
        ps_.reset();
        ++destroyed_ps_;
        return true;
    }
    // Otherwise the handle may belong to a space that a later create_ps replaced. Only handles
    // that are found add to destroyed_ps_, so a second destroy of the same one returns false
    // uncounted.
    auto it = std::find_if(retired_ps_.begin(), retired_ps_.end(),
                           [hps](const auto& p) { return p->recorder.get() == hps; });
    if (it == retired_ps_.end()) return false;
    retired_ps_.erase(it);
    ++destroyed_ps_;
    return true;
}

// Fills out[i] with the value of item start + i. Items other than the two resolutions read as 0,
// and a count of 0 succeeds without writing.
bool fake_window_system::dev_query_caps(HDC hdc, LONG start, LONG count, LONG* out) {
    if (hdc != client_hdc || !out || count < 0) return false;
    for (LONG i = 0; i < count; ++i) {
        const LONG item = start + i;
        out[i] = item == CAPS_HORIZONTAL_RESOLUTION ? resolution_h_ : item == CAPS_VERTICAL_RESOLUTION ? resolution_v_ : 0;
    }
    return true;
}

HPS fake_window_system::begin_paint(HWND hwnd, HPS hps, RECTL* update) {
    ++paint_count_;
    // Taking the area is what ends the paint request. If it stayed, pump would find the window
    // invalid again after each paint and run into its limit.
    const RECTL area = hwnd == client_hwnd ? queue_.take_invalid() : RECTL{};
    if (update) *update = area;
    // A presentation space supplied by the caller is handed back as it is; otherwise painting goes
    // to the current one, which is null if none was created.
    if (hps) return hps;
    return client_surface();
}

// Nothing is left to do, as begin_paint has already taken the invalid area.
bool fake_window_system::end_paint(HPS) { return true; }

bool fake_window_system::invalidate_rect(HWND hwnd, const RECTL* rect, bool include_children) {
    // Every call is logged, even one refused just below. An empty optional stands for a null
    // rectangle, meaning the whole window.
    invalidations_.push_back({hwnd, rect ? std::optional<RECTL>(*rect) : std::nullopt, include_children});
    if ((hwnd != client_hwnd && hwnd != frame_hwnd) || !frame_alive_) return false;
    add_invalid(rect);
    return true;
}

// ---- Dialogs -------------------------------------------------------------

fake_window_system::open_dialog* fake_window_system::find_dialog(HWND dialog) {
    auto it = open_dialogs_.find(dialog);
    return it == open_dialogs_.end() ? nullptr : &it->second;
}

// Copies the texts, so the snapshot survives later edits and the end of the dialog.
std::map<USHORT, std::string> fake_window_system::field_texts(const open_dialog& d) const {
    std::map<USHORT, std::string> texts;
    for (const auto& [id, field] : d.fields) texts[id] = field.text;
    return texts;
}

void fake_window_system::send_action(HWND hwnd, open_dialog& d, const dialog_action& a) {
    d.proc(hwnd, a.msg, a.mp1, a.mp2);
}

USHORT fake_window_system::focused_item(HWND dialog) const {
    auto it = open_dialogs_.find(dialog);
    return it == open_dialogs_.end() ? 0 : it->second.focus;
}

// Only reports; the caller decides whether to go on. An item that exists but is of another kind
// passes without a fault here.
void fake_window_system::check_item(open_dialog& d, USHORT item, const char* use) {
    const control_def* c = find_control(d.tmpl, item);
    const ULONG id = dialogs_[d.record].id;
    if (!c) {
        fault("dialog " + std::to_string(id) + ": " + use + " of item " + std::to_string(item) +
              ", which the dialog does not have");
    }
}

// Runs the whole life of a dialog before returning: record, WM_INITDLG, the scripted steps, close.
// The procedure calls back into this object meanwhile and may open further dialogs.
ULONG fake_window_system::dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE, ULONG id, const void* create_params) {
    dialog_record rec;
    rec.id = id;
    rec.parent = parent;
    rec.owner = owner;
    rec.hwnd = next_dialog_++;
    if (create_params) {
        DLGPARAM copy;
        // Copies the bytes so the record outlives the caller's structure. A non-null create_params
        // must therefore point to at least a whole DLGPARAM.
        std::memcpy(&copy, create_params, sizeof copy);
        rec.params = copy;
    }
    std::optional<dialog_script> script;
    if (!dialog_scripts_.empty()) {
        // Only the front script is considered. On a mismatch it stays queued for the dialog it was
        // written for, and this one runs as if unscripted.
        if (dialog_scripts_.front().id() == id) {
            script = std::move(dialog_scripts_.front());
            dialog_scripts_.pop_front();
        } else {
            fault("dialog " + std::to_string(id) + " shown while the next script is for dialog " +
                  std::to_string(dialog_scripts_.front().id()));
        }
    }
    rec.scripted = script.has_value();
    const dialog_template* tmpl = find_dialog_template(id);
    rec.shown = tmpl != nullptr && proc != nullptr;
    // Stored before the procedure runs, because the dialog services look it up. This is a copy:
    // from here on changes must go to dialogs_, not to rec.
    dialogs_.push_back(rec);
    if (!rec.shown) {
        if (script) fault("dialog " + std::to_string(id) + " was scripted but cannot be shown");
        return DID_ERROR;
    }

    const HWND hwnd = rec.hwnd;
    open_dialog& d = open_dialogs_[hwnd];
    // An index rather than a pointer, since a nested dialog appends to dialogs_ and may move its
    // elements.
    d.record = dialogs_.size() - 1;
    d.proc = proc;
    d.tmpl = tmpl;
    // Only entry fields hold text; reads and writes of other items find no field.
    for (const control_def& c : tmpl->controls)
        if (c.kind == control_kind::entry) d.fields[c.id] = {};
    // Set ahead of WM_INITDLG, so focused_item already answers while the procedure initialises.
    d.focus = initial_focus(*tmpl);

    // The procedure gets the caller's own pointer, not the recorded copy. Its return value isn't
    // used.
    proc(hwnd, WM_INITDLG, 0, MPFROMP(create_params));
    // Taken after WM_INITDLG, so it shows what the procedure filled in before any step was played.
    dialogs_[d.record].texts_at_init = field_texts(d);
    // A null script makes run_script answer with a single Esc.
    run_script(hwnd, d, script ? &*script : nullptr);
    if (!d.dismissed) {
        fault("dialog " + std::to_string(id) + ": the script ended and the dialog is still open");
        // Forced through dismiss_dlg so that the closing texts are recorded on this path too.
        dismiss_dlg(hwnd, DID_ERROR);
    }
    // Copied out first, because erasing the entry destroys d.
    const ULONG result = d.result;
    dialogs_[d.record].result = result;
    open_dialogs_.erase(hwnd);
    return result;
}

void fake_window_system::run_script(HWND hwnd, open_dialog& d, const dialog_script* script) {
    static const dialog_script answer_by_esc = dialog_script(0).escape();
    const std::vector<dialog_script::step>& steps = (script ? *script : answer_by_esc).steps();
    const ULONG id = dialogs_[d.record].id;
    for (size_t k = 0; k < steps.size(); ++k) {
        // Tested before each step, so a close on the last step is fine. With five steps and a
        // close during the third, k is 3 here and two steps are reported as left.
        if (d.dismissed) {
            fault("dialog " + std::to_string(id) + ": closed with " + std::to_string(steps.size() - k) +
                  " script step(s) left");
            return;
        }
        const dialog_script::step& s = steps[k];
        // Silent for a missing item, which check_item has already reported, so one mistake gives
        // one fault. A wrong kind is reported and the step still runs.
        auto expect_kind = [&](control_kind kind) {
            const control_def* c = find_control(d.tmpl, s.item);
            if (c && c->kind != kind) {
                fault("dialog " + std::to_string(id) + ": item " + std::to_string(s.item) + " is a " +
                      kind_name(c->kind) + ", not a " + kind_name(kind));
            }
        };
        switch (s.kind) {
        case dialog_script::step_kind::set_text:
            check_item(d, s.item, "typing into");
            expect_kind(control_kind::entry);
            // Replaces the whole text, fitted to the field's limit as in set_dlg_item_text. The
            // procedure gets no message about it.
            d.fields[s.item].text = fit_entry_text(s.text, d.fields[s.item].limit);
            d.focus = s.item;
            break;
        case dialog_script::step_kind::focus:
            check_item(d, s.item, "the focus");
            d.focus = s.item;
            break;
        case dialog_script::step_kind::click:
            check_item(d, s.item, "a click");
            expect_kind(control_kind::radio);
            d.focus = s.item;
            send_action(hwnd, d, click_action(s.item));
            break;
        case dialog_script::step_kind::press:
            check_item(d, s.item, "a press");
            expect_kind(control_kind::push_button);
            d.focus = s.item;  // a click on a button focuses it
            send_action(hwnd, d, press_action(s.item, true));
            break;
        case dialog_script::step_kind::key:
            // The template and the current focus decide what a key does. A key that leads to no
            // action is passed over without a fault.
            if (const auto action = dialog_key_action(*d.tmpl, d.focus, s.key, s.letter)) send_action(hwnd, d, *action);
            break;
        }
    }
}

// Only marks the dialog as closed. It stays findable until dlg_box erases it, so the procedure can
// still read its fields after dismissing.
bool fake_window_system::dismiss_dlg(HWND dialog, ULONG result) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return false;
    // The first dismissal decides: a repeat succeeds but changes neither the result nor the
    // recorded texts.
    if (d->dismissed) return true;
    d->dismissed = true;
    d->result = result;
    dialogs_[d->record].texts_at_close = field_texts(*d);
    return true;
}

std::optional<std::string> fake_window_system::item_text(HWND dialog, ULONG id) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return std::nullopt;
    auto it = d->fields.find(static_cast<USHORT>(id));
    // No value means there is no such entry field, which differs from a field holding an empty
    // text. The fault is raised only if the template lacks the item altogether.
    if (it == d->fields.end()) {
        check_item(*d, static_cast<USHORT>(id), "reading the text");
        return std::nullopt;
    }
    return it->second.text;
}

bool fake_window_system::set_dlg_item_text(HWND dialog, ULONG id, const char* text) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return false;
    auto it = d->fields.find(static_cast<USHORT>(id));
    if (it == d->fields.end()) {
        check_item(*d, static_cast<USHORT>(id), "setting the text");
        return false;
    }
    // A null text clears the field.
    it->second.text = fit_entry_text(text ? text : "", it->second.limit);
    return true;
}

MRESULT fake_window_system::send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return 0;
    const USHORT item = static_cast<USHORT>(id);
    // Recorded before the item is looked up, so messages to other controls and unknown items show
    // up as well.
    dialogs_[d->record].item_messages.push_back({item, msg, mp1, mp2});
    auto it = d->fields.find(item);
    if (it == d->fields.end()) {
        check_item(*d, item, "a message to");
        return 0;
    }
    if (msg == EM_SETTEXTLIMIT) {
        // Negative limits become 0. Text already in the field isn't shortened; the limit applies
        // from the next time text is set.
        it->second.limit = std::max<int>(0, SHORT1FROMMP(mp1));
        // Kept in the record too, as the field itself goes away with the dialog.
        dialogs_[d->record].text_limits[item] = it->second.limit;
        return 1;
    }
    return 0;
}

// ---- File dialog and message boxes ---------------------------------------

HWND fake_window_system::file_dlg(HWND parent, HWND owner, FILEDLG* request) {
    file_dialog_record rec;
    rec.parent = parent;
    rec.owner = owner;
    rec.title = request->pszTitle ? request->pszTitle : "";
    rec.ok_button = request->pszOKButton ? request->pszOKButton : "";
    rec.flags = request->fl;
    // The buffer has a fixed size and might lack a terminating zero, so the length search stops at
    // its end.
    rec.initial_name.assign(request->szFullFile, strnlen(request->szFullFile, sizeof request->szFullFile));
    rec.filters = request->pszFilters ? request->pszFilters : "";
    std::optional<file_dialog_script> script;
    // File dialogs carry no id, so each call simply uses up the next script. With none left the
    // dialog is cancelled.
    if (!file_scripts_.empty()) {
        script = std::move(file_scripts_.front());
        file_scripts_.pop_front();
    }
    rec.scripted = script.has_value();
    const auto answer = script ? script->answer() : file_dialog_script::outcome::cancel;
    HWND shown = file_dialog_hwnd;
    if (answer == file_dialog_script::outcome::fail) {
        // Stands for a dialog that could not be shown: the handle is null, lReturn keeps the
        // caller's value and the recorded result is 0.
        shown = NULLHANDLE;
    } else if (answer == file_dialog_script::outcome::cancel) {
        request->lReturn = DID_CANCEL;
    } else if (script->path().size() >= sizeof request->szFullFile) {
        // A path as long as the field is already too long, because one byte must remain for the
        // terminating zero. The request is then cancelled and its name left alone.
        fault("file dialog: the scripted path does not fit the file name field");
        request->lReturn = DID_CANCEL;
    } else {
        // Clearing the whole field first supplies the terminating zero and removes the rest of a
        // longer earlier name.
        std::memset(request->szFullFile, 0, sizeof request->szFullFile);
        std::memcpy(request->szFullFile, script->path().data(), script->path().size());
        request->lReturn = DID_OK;
    }
    rec.result = shown ? request->lReturn : 0;
    // Read back from the request, so after a cancel it equals the initial name.
    rec.full_file.assign(request->szFullFile, strnlen(request->szFullFile, sizeof request->szFullFile));
    file_dialogs_.push_back(std::move(rec));
    return shown;
}

ULONG fake_window_system::message_box(HWND parent, HWND owner, const char* text, const char* title, ULONG id,
                                      ULONG style) {
    message_boxes_.push_back({parent, owner, text ? text : "", title ? title : "", id, style});
    // Answers at once with OK, whichever buttons the style asks for.
    return MBID_OK;
}

// ---- Pointers ------------------------------------------------------------

HPOINTER fake_window_system::query_sys_pointer(HWND, LONG id, bool) { return sys_pointer(id); }

bool fake_window_system::set_pointer(HWND, HPOINTER pointer) {
    pointer_history_.push_back(pointer);
    return true;
}

bool fake_window_system::set_pointer_pos(HWND, LONG x, LONG y) {
    // The position is only recorded; no WM_MOUSEMOVE follows from it.
    pointer_positions_.push_back({x, y});
    return true;
}

// Converts in place: add the origin of the source window, subtract that of the target. With the
// client at 100, 50, its point 10, 20 becomes 110, 70 on the desktop, and the way back subtracts
// again. Client and frame share one origin, so mapping between them changes nothing.
bool fake_window_system::map_window_points(HWND from, HWND to, POINTL* points, LONG count) {
    auto origin = [this](HWND h) { return h == client_hwnd || h == frame_hwnd ? client_origin_ : POINTL{}; };
    const POINTL a = origin(from), b = origin(to);
    // The input points are copied here because the loop overwrites them.
    map_points_record rec{from, to, {points, points + count}, {}};
    for (LONG i = 0; i < count; ++i) {
        // 64-bit sums, saturated, so that far-away points cannot overflow.
        const int64_t x = int64_t{points[i].x} + a.x - b.x, y = int64_t{points[i].y} + a.y - b.y;
        points[i] = {static_cast<LONG>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                     static_cast<LONG>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
    }
    rec.out.assign(points, points + count);
    mapped_points_.push_back(std::move(rec));
    return true;
}

bool fake_window_system::set_capture(HWND, HWND hwnd) {
    // Releasing the capture passes a null handle, which is logged like any other.
    capture_history_.push_back(hwnd);
    captured_ = hwnd;
    return true;
}

// ---- Help and base services ----------------------------------------------

HWND fake_window_system::create_help_instance(HAB, HELPINIT* init) {
    help_init_record rec;
    // Everything is copied out of the caller's structure before it changes; the incoming return
    // code in particular is overwritten on success.
    rec.cb = init->cb;
    rec.return_code_in = init->ulReturnCode;
    rec.has_tutorial = init->pszTutorialName != nullptr;
    if (init->pszTutorialName) rec.tutorial = init->pszTutorialName;
    rec.help_table = init->phtHelpTable;
    rec.help_table_module = init->hmodHelpTableModule;
    rec.accel_action_bar_module = init->hmodAccelActionBarModule;
    rec.accel_table = init->idAccelTable;
    rec.action_bar = init->idActionBar;
    if (init->pszHelpWindowTitle) rec.window_title = init->pszHelpWindowTitle;
    rec.show_panel_id = init->fShowPanelId;
    if (init->pszHelpLibraryName) rec.library_name = init->pszHelpLibraryName;
    help_inits_.push_back(std::move(rec));
    // A forced failure comes after the recording and leaves the caller's return code as it was.
    if (fail_help_) return NULLHANDLE;
    init->ulReturnCode = help_rc_;
    help_alive_ = true;
    return help_hwnd;
}

bool fake_window_system::associate_help_instance(HWND help, HWND frame) {
    help_associations_.emplace_back(help, frame);
    return help == help_hwnd && help_alive_;
}

bool fake_window_system::destroy_help_instance(HWND help) {
    destroyed_help_.push_back(help);
    // True only for the first destroy of a live instance; repeated or foreign handles are logged
    // and answered with false.
    const bool was_alive = help == help_hwnd && help_alive_;
    if (was_alive) help_alive_ = false;
    return was_alive;
}

void fake_window_system::beep(ULONG frequency, ULONG duration_ms) { beeps_.push_back({frequency, duration_ms}); }

// Records the duration without waiting, so tests run at full speed.
void fake_window_system::sleep(ULONG ms) { sleeps_.push_back(ms); }

// ---- Services of a desktop viewer ----------------------------------------

void fake_window_system::key(USHORT vkey, char ch, USHORT shift_flags) {
    // A non-zero vkey makes this a virtual-key message, otherwise a character message; ch and vkey
    // are both passed along in either case.
    const USHORT kind = vkey != 0 ? KC_VIRTUALKEY : KC_CHAR;
    // The repeat count is 1 and no scan code is set. Going through unsigned char keeps codes above
    // 127 positive: 0xE9 arrives as 0x00E9, where a signed char would give 0xFFE9.
    post(WM_CHAR, MPFROMLONG(static_cast<ULONG>(kind | shift_flags) | 1u << 16),
         MPFROM2SHORT(static_cast<SHORT>(static_cast<unsigned char>(ch)), static_cast<SHORT>(vkey)));
}

void fake_window_system::press_with(int button, SHORT x, SHORT y, USHORT shift_flags) {
    // The key flags travel in the high half of mp2; plain press leaves mp2 at its default.
    post(button_message(WM_BUTTON1DOWN, button), MPFROM2SHORT(x, y), MPFROM2SHORT(0, static_cast<SHORT>(shift_flags)));
}

void fake_window_system::move_with(SHORT x, SHORT y, USHORT shift_flags) {
    post(WM_MOUSEMOVE, MPFROM2SHORT(x, y), MPFROM2SHORT(0, static_cast<SHORT>(shift_flags)));
}

void fake_window_system::wheel(SHORT x, SHORT y, SHORT notches, USHORT shift_flags) {
    // The notch count is signed and sits in the low half of mp2, with the key flags above it.
    post(WM_MOUSEWHEEL, MPFROM2SHORT(x, y), MPFROM2SHORT(notches, static_cast<SHORT>(shift_flags)));
}

void fake_window_system::drop_files(std::vector<std::string> paths) {
    // The paths are stored before the message is posted, so they are there when the client handles
    // it. Two drops before a pump are merged: the first take_dropped_files returns both sets and
    // the next one nothing.
    for (std::string& p : paths) dropped_.push_back(std::move(p));
    post(WM_FILESDROPPED);
}

// Timers don't run by themselves; a test fires them here. The message is queued, so it needs a
// pump, and the timer stays armed for further calls.
bool fake_window_system::fire_timer(ULONG id) {
    if (!timers_.count(id)) return false;
    post(WM_TIMER, MPFROMLONG(id));
    return true;
}

// Unlike get_msg, finding nothing is an ordinary false here, and the fake clock doesn't advance.
bool fake_window_system::peek_msg(QMSG* msg, HWND hwnd, ULONG first, ULONG last, bool remove) {
    return queue_.peek(msg, hwnd, first, last, remove);
}

bool fake_window_system::start_timer(HWND hwnd, ULONG id, ULONG ms) {
    if (hwnd != client_hwnd || !frame_alive_) return false;
    // Starting an id again replaces its interval. The interval is only stored, since no time
    // passes by itself.
    timers_[id] = ms;
    return true;
}

bool fake_window_system::stop_timer(HWND, ULONG id) { return timers_.erase(id) > 0; }

bool fake_window_system::set_window_text(HWND hwnd, const char* text) {
    // Only the status line takes a text; calls for other windows are refused.
    if (hwnd != status_line_hwnd || !frame_alive_) return false;
    status_text_ = text;
    return true;
}

// Answers false if either the section or the key is missing, and then leaves *out unchanged so a
// caller's default survives.
bool fake_window_system::query_profile_string(const char* app, const char* key, std::string* out) {
    auto section = profile_.find(app);
    if (section == profile_.end()) return false;
    auto found = section->second.find(key);
    if (found == section->second.end()) return false;
    *out = found->second;
    return true;
}

bool fake_window_system::write_profile_string(const char* app, const char* key, const char* value) {
    // Creates the section and the key as needed or overwrites the old value, which
    // query_profile_string then returns.
    profile_[app][key] = value;
    return true;
}

// Empties the list while returning it, so each dropped path is handed out once.
std::vector<std::string> fake_window_system::take_dropped_files() { return std::exchange(dropped_, {}); }
