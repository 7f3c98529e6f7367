// Sections: scripts; set-up and input helpers; windows and the queue; menu;
// painting; dialogs; file dialog and message boxes; pointers; help and base services.
#include "fake_window_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "platform/raster/raster_surface.h"
#include "resources/resources.h"

namespace {

constexpr int pump_limit = 100000;

RECTL union_of(const RECTL& a, const RECTL& b) {
    return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
            std::max(a.yTop, b.yTop)};
}

bool is_empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL intersection(const RECTL& a, const RECTL& b) {
    return {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
}

ULONG button_message(ULONG button1_msg, int button) {
    assert(button >= 1 && button <= 3 && "buttons are 1, 2 and 3");
    return button1_msg + static_cast<ULONG>(3 * (button - 1));
}

// A signed or unsigned 16-bit decimal, blanks around it allowed.
std::optional<SHORT> parse_short(std::string_view s, bool is_signed) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (s.front() == '-' && !is_signed) return std::nullopt;
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 6) return std::nullopt;
    long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    const long lowest = is_signed ? -32768 : 0;
    const long highest = is_signed ? 32767 : 65535;
    if (value < lowest || value > highest) return std::nullopt;
    return static_cast<SHORT>(static_cast<USHORT>(value));
}

const control_def* find_control(const dialog_template* t, USHORT id) {
    if (!t || id == 0) return nullptr;
    for (const control_def& c : t->controls)
        if (c.id == id) return &c;
    return nullptr;
}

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
    steps_.push_back({step_kind::set_text, item, std::move(text)});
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
    steps_.push_back({step_kind::enter, 0, {}});
    return *this;
}
dialog_script& dialog_script::escape() {
    steps_.push_back({step_kind::escape, 0, {}});
    return *this;
}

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

void fake_window_system::set_client_size(int cx, int cy) {
    client_cx_ = cx;
    client_cy_ = cy;
}

void fake_window_system::set_full_screen_size(int cx, int cy) {
    screen_cx_ = cx;
    screen_cy_ = cy;
}

void fake_window_system::set_resolution(LONG horizontal, LONG vertical) {
    resolution_h_ = horizontal;
    resolution_v_ = vertical;
}

void fake_window_system::post(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!post_msg(client_hwnd, msg, mp1, mp2)) ADD_FAILURE() << "posting to a client that does not exist";
}

void fake_window_system::menu_command(USHORT id) {
    post(WM_COMMAND, MPFROM2SHORT(static_cast<SHORT>(id), 0), MPFROM2SHORT(0, CMDSRC_MENU));
}

void fake_window_system::press(int button, SHORT x, SHORT y) {
    post(button_message(WM_BUTTON1DOWN, button), MPFROM2SHORT(x, y));
}

void fake_window_system::release(int button, SHORT x, SHORT y) {
    post(button_message(WM_BUTTON1UP, button), MPFROM2SHORT(x, y));
}

void fake_window_system::move(SHORT x, SHORT y) { post(WM_MOUSEMOVE, MPFROM2SHORT(x, y)); }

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

void fake_window_system::esc_release() {
    post(WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | KC_KEYUP | 1u << 16 | 1u << 24), MPFROM2SHORT(0, VK_ESC));
}

void fake_window_system::pump() {
    for (int delivered = 0;; ++delivered) {
        if (queue_.empty() && !(invalid_ && frame_alive_)) return;
        if (delivered >= pump_limit) {
            ADD_FAILURE() << "pump: still busy after " << pump_limit << " messages (a message loop that never settles)";
            queue_.clear();
            invalid_.reset();
            return;
        }
        QMSG m;
        if (!get_msg(&m)) return;
        dispatch_msg(m);
    }
}

void fake_window_system::resize(int cx, int cy) {
    assert(cx >= 0 && cy >= 0 && cx <= 32767 && cy <= 32767 && "window sizes are 16-bit");
    const MPARAM old_size = MPFROM2SHORT(static_cast<SHORT>(client_cx_), static_cast<SHORT>(client_cy_));
    client_cx_ = cx;
    client_cy_ = cy;
    if (ps_) ps_->raster->resize(cx, cy);
    call_client(WM_SIZE, old_size, MPFROM2SHORT(static_cast<SHORT>(cx), static_cast<SHORT>(cy)));
    whole_client_invalid();
}

dialog_script& fake_window_system::script_dialog(ULONG id) { return dialog_scripts_.emplace_back(id); }

file_dialog_script& fake_window_system::script_file_dialog(std::string path) {
    return file_scripts_.emplace_back(std::move(path));
}

std::vector<std::string> fake_window_system::take_script_faults() {
    std::vector<std::string> taken;
    taken.swap(faults_);
    return taken;
}

void fake_window_system::fault(std::string what) { faults_.push_back(std::move(what)); }

recording_surface* fake_window_system::client_surface() const { return ps_ ? ps_->recorder.get() : nullptr; }
raster_surface* fake_window_system::client_raster() const { return ps_ ? ps_->raster.get() : nullptr; }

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
    assert(open_dialogs_.empty() && "dialog records are forgotten only while no dialog is open");
    dialogs_.clear();
    file_dialogs_.clear();
}

// ---- Windows and the queue -----------------------------------------------

bool fake_window_system::register_class(const char* name, PFNWP proc, ULONG style) {
    if (!name || !proc) return false;
    classes_[name] = {proc, style};
    class_names_.emplace_back(name);
    return true;
}

HWND fake_window_system::create_std_window(HWND parent, ULONG style, ULONG frame_flags, const char* class_name,
                                           const char* title, ULONG resource_id, HWND* client) {
    created_windows_.push_back({parent, style, frame_flags, class_name ? class_name : "", title ? title : "",
                                resource_id});
    if (frame_alive_) {
        ADD_FAILURE() << "the fake holds one main window; a second one was asked for";
        return NULLHANDLE;
    }
    auto it = classes_.find(class_name ? class_name : "");
    if (it == classes_.end()) return NULLHANDLE;
    client_proc_ = it->second.proc;
    frame_alive_ = true;
    load_menu();
    if (client) *client = client_hwnd;
    // A non-zero answer to WM_CREATE refuses the window, as the system does.
    if (call_client(WM_CREATE, 0, 0) != 0) {
        frame_alive_ = false;
        if (client) *client = NULLHANDLE;
        return NULLHANDLE;
    }
    call_client(WM_SIZE, 0, MPFROM2SHORT(static_cast<SHORT>(client_cx_), static_cast<SHORT>(client_cy_)));
    whole_client_invalid();
    return frame_hwnd;
}

bool fake_window_system::get_msg(QMSG* msg) {
    if (queue_.empty()) {
        if (invalid_ && frame_alive_) {
            *msg = QMSG{client_hwnd, WM_PAINT, 0, 0, ++time_, {}};
            return true;
        }
        ADD_FAILURE() << "get_msg on an empty queue with nothing to paint would wait forever";
        *msg = QMSG{NULLHANDLE, WM_QUIT, 0, 0, ++time_, {}};
        quit_seen_ = true;
        return false;
    }
    *msg = queue_.front();
    queue_.pop_front();
    if (msg->msg == WM_QUIT) {
        quit_seen_ = true;
        return false;
    }
    return true;
}

MRESULT fake_window_system::dispatch_msg(const QMSG& msg) { return send_msg(msg.hwnd, msg.msg, msg.mp1, msg.mp2); }

bool fake_window_system::post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const bool main_window = hwnd == frame_hwnd || hwnd == client_hwnd || hwnd == menu_hwnd;
    if (msg != WM_QUIT && hwnd != NULLHANDLE && !(main_window && frame_alive_) && !find_dialog(hwnd)) return false;
    queue_.push_back(QMSG{hwnd, msg, mp1, mp2, ++time_, {}});
    return true;
}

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
        help_messages_.push_back({msg, mp1, mp2});
        return 0;
    }
    if (open_dialog* d = find_dialog(hwnd)) return d->proc(hwnd, msg, mp1, mp2);
    return 0;
}

MRESULT fake_window_system::call_client(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!frame_alive_ || !client_proc_) return 0;
    return client_proc_(client_hwnd, msg, mp1, mp2);
}

MRESULT fake_window_system::def_window_proc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    if (msg == WM_CLOSE) post_msg(hwnd, WM_QUIT, 0, 0);
    // An unhandled paint validates the window, so that it is not painted forever.
    if (msg == WM_PAINT && (hwnd == client_hwnd || hwnd == frame_hwnd)) invalid_.reset();
    return 0;
}

bool fake_window_system::destroy_window(HWND hwnd) {
    if ((hwnd != frame_hwnd && hwnd != client_hwnd) || !frame_alive_) return false;
    call_client(WM_DESTROY, 0, 0);
    frame_alive_ = false;
    std::erase_if(queue_, [](const QMSG& m) { return m.hwnd == frame_hwnd || m.hwnd == client_hwnd || m.hwnd == menu_hwnd; });
    invalid_.reset();
    if (captured_ == client_hwnd) captured_ = NULLHANDLE;
    return true;
}

HWND fake_window_system::query_window(HWND hwnd, LONG cmd) {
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
    return NULLHANDLE;
}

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
    switch (index) {
    case SV_CXFULLSCREEN:
    case SV_CXSCREEN: return screen_cx_;
    case SV_CYFULLSCREEN:
    case SV_CYSCREEN: return screen_cy_;
    default: return 0;
    }
}

bool fake_window_system::query_window_process(HWND hwnd, PID* pid, TID* tid) {
    if (pid) *pid = 4242;
    if (tid) *tid = 1;
    return (hwnd == frame_hwnd || hwnd == client_hwnd) && frame_alive_;
}

HSWITCH fake_window_system::add_switch_entry(const SWCNTRL& entry) {
    switch_entries_.push_back(entry);
    return static_cast<HSWITCH>(switch_entries_.size());
}

// ---- Menu ----------------------------------------------------------------

void fake_window_system::load_menu() {
    menu_.clear();
    auto add = [this](auto& self, const std::vector<menu_node>& items, bool top_level) -> void {
        for (const menu_node& node : items) {
            if (node.id == 0 && node.text.empty()) continue;  // separator
            menu_[node.id] = {node.attributes, node.text, top_level};
            self(self, node.items, false);
        }
    };
    add(add, main_menu_resource(), true);
}

MRESULT fake_window_system::menu_proc(ULONG msg, MPARAM mp1, MPARAM mp2) {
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
            item->attr = static_cast<USHORT>((item->attr & ~rec.mask) | (rec.value & rec.mask));
            result = 1;
        }
        break;
    case MM_SETITEMTEXT:
        if (const char* text = static_cast<const char*>(PVOIDFROMMP(mp2))) rec.text = text;
        if (item) {
            item->text = rec.text;
            result = 1;
        }
        break;
    case MM_QUERYITEMATTR:
        rec.mask = USHORT1FROMMP(mp2);
        if (item) result = item->attr & rec.mask;
        break;
    default: break;
    }
    menu_messages_.push_back(std::move(rec));
    return result;
}

// ---- Painting ------------------------------------------------------------

void fake_window_system::whole_client_invalid() { add_invalid(nullptr); }

void fake_window_system::add_invalid(const RECTL* rect) {
    const RECTL whole{0, 0, client_cx_, client_cy_};
    const RECTL r = rect ? intersection(*rect, whole) : whole;
    if (is_empty(r)) return;
    invalid_ = invalid_ ? union_of(*invalid_, r) : r;
}

HDC fake_window_system::open_window_dc(HWND hwnd) {
    if (fail_open_dc_ || hwnd != client_hwnd || !frame_alive_) return 0;
    return client_hdc;
}

HPS fake_window_system::create_ps(HDC hdc, SIZEL page, ULONG options) {
    ps_requests_.push_back({hdc, page, options});
    if (fail_create_ps_ || hdc != client_hdc) return nullptr;
    auto ps = std::make_unique<client_ps>();
    ps->raster = std::make_unique<raster_surface>(client_cx_, client_cy_);
    ps->recorder = std::make_unique<recording_surface>(ps->raster.get());
    // A second presentation space leaves the first one alive for whoever still holds it.
    if (ps_) retired_ps_.push_back(std::move(ps_));
    ps_ = std::move(ps);
    return ps_->recorder.get();
}

bool fake_window_system::destroy_ps(HPS hps) {
    if (ps_ && hps == ps_->recorder.get()) {
        ps_.reset();
        ++destroyed_ps_;
        return true;
    }
    auto it = std::find_if(retired_ps_.begin(), retired_ps_.end(),
                           [hps](const auto& p) { return p->recorder.get() == hps; });
    if (it == retired_ps_.end()) return false;
    retired_ps_.erase(it);
    ++destroyed_ps_;
    return true;
}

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
    if (update) *update = (hwnd == client_hwnd && invalid_) ? *invalid_ : RECTL{};
    if (hwnd == client_hwnd) invalid_.reset();
    if (hps) return hps;
    return client_surface();
}

bool fake_window_system::end_paint(HPS) { return true; }

bool fake_window_system::invalidate_rect(HWND hwnd, const RECTL* rect, bool include_children) {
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

std::map<USHORT, std::string> fake_window_system::field_texts(const open_dialog& d) const {
    std::map<USHORT, std::string> texts;
    for (const auto& [id, field] : d.fields) texts[id] = field.text;
    return texts;
}

void fake_window_system::store_text(dialog_field& field, std::string text) const {
    if (field.limit >= 0 && text.size() > static_cast<size_t>(field.limit)) text.resize(static_cast<size_t>(field.limit));
    field.text = std::move(text);
}

void fake_window_system::check_item(open_dialog& d, USHORT item, const char* use) {
    const control_def* c = find_control(d.tmpl, item);
    const ULONG id = dialogs_[d.record].id;
    if (!c) {
        fault("dialog " + std::to_string(id) + ": " + use + " of item " + std::to_string(item) +
              ", which the dialog does not have");
    }
}

ULONG fake_window_system::dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE, ULONG id, const void* create_params) {
    dialog_record rec;
    rec.id = id;
    rec.parent = parent;
    rec.owner = owner;
    rec.hwnd = next_dialog_++;
    if (create_params) {
        DLGPARAM copy;
        std::memcpy(&copy, create_params, sizeof copy);
        rec.params = copy;
    }
    std::optional<dialog_script> script;
    if (!dialog_scripts_.empty()) {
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
    dialogs_.push_back(rec);
    if (!rec.shown) {
        if (script) fault("dialog " + std::to_string(id) + " was scripted but cannot be shown");
        return DID_ERROR;
    }

    const HWND hwnd = rec.hwnd;
    open_dialog& d = open_dialogs_[hwnd];
    d.record = dialogs_.size() - 1;
    d.proc = proc;
    d.tmpl = tmpl;
    for (const control_def& c : tmpl->controls)
        if (c.kind == control_kind::entry) d.fields[c.id] = {};

    proc(hwnd, WM_INITDLG, 0, MPFROMP(create_params));
    dialogs_[d.record].texts_at_init = field_texts(d);
    run_script(hwnd, d, script ? &*script : nullptr);
    if (!d.dismissed) {
        fault("dialog " + std::to_string(id) + ": the script ended and the dialog is still open");
        dismiss_dlg(hwnd, DID_ERROR);
    }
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
        if (d.dismissed) {
            fault("dialog " + std::to_string(id) + ": closed with " + std::to_string(steps.size() - k) +
                  " script step(s) left");
            return;
        }
        const dialog_script::step& s = steps[k];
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
            store_text(d.fields[s.item], s.text);
            break;
        case dialog_script::step_kind::click:
            check_item(d, s.item, "a click");
            expect_kind(control_kind::radio);
            d.proc(hwnd, WM_CONTROL, MPFROM2SHORT(static_cast<SHORT>(s.item), BN_CLICKED), 0);
            break;
        case dialog_script::step_kind::press:
            check_item(d, s.item, "a press");
            expect_kind(control_kind::push_button);
            d.proc(hwnd, WM_COMMAND, MPFROM2SHORT(static_cast<SHORT>(s.item), 0), MPFROM2SHORT(0, CMDSRC_PUSHBUTTON));
            break;
        case dialog_script::step_kind::enter:
            d.proc(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(0, CMDSRC_OTHER));
            break;
        case dialog_script::step_kind::escape:
            d.proc(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(0, CMDSRC_OTHER));
            break;
        }
    }
}

bool fake_window_system::dismiss_dlg(HWND dialog, ULONG result) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return false;
    if (d->dismissed) return true;
    d->dismissed = true;
    d->result = result;
    dialogs_[d->record].texts_at_close = field_texts(*d);
    return true;
}

MRESULT fake_window_system::def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM) {
    // As the system's default: any command closes the dialog with the command's id.
    if (msg == WM_COMMAND) dismiss_dlg(dialog, USHORT1FROMMP(mp1));
    return 0;
}

ULONG fake_window_system::query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) {
    if (max <= 0 || !out) return 0;
    out[0] = '\0';
    open_dialog* d = find_dialog(dialog);
    if (!d) return 0;
    auto it = d->fields.find(static_cast<USHORT>(id));
    if (it == d->fields.end()) {
        check_item(*d, static_cast<USHORT>(id), "reading the text");
        return 0;
    }
    const size_t n = std::min(it->second.text.size(), static_cast<size_t>(max - 1));
    std::memcpy(out, it->second.text.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n);
}

bool fake_window_system::set_dlg_item_text(HWND dialog, ULONG id, const char* text) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return false;
    auto it = d->fields.find(static_cast<USHORT>(id));
    if (it == d->fields.end()) {
        check_item(*d, static_cast<USHORT>(id), "setting the text");
        return false;
    }
    store_text(it->second, text ? text : "");
    return true;
}

bool fake_window_system::query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) {
    char text[64];
    query_dlg_item_text(dialog, id, sizeof text, text);
    const std::optional<SHORT> value = parse_short(text, is_signed);
    // A field that holds no number reads as 0, so that an unchecked result is still defined.
    *out = value.value_or(0);
    return value.has_value();
}

bool fake_window_system::set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) {
    const std::string text =
        is_signed ? std::to_string(static_cast<SHORT>(value)) : std::to_string(static_cast<unsigned>(value));
    return set_dlg_item_text(dialog, id, text.c_str());
}

MRESULT fake_window_system::send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    open_dialog* d = find_dialog(dialog);
    if (!d) return 0;
    const USHORT item = static_cast<USHORT>(id);
    dialogs_[d->record].item_messages.push_back({item, msg, mp1, mp2});
    auto it = d->fields.find(item);
    if (it == d->fields.end()) {
        check_item(*d, item, "a message to");
        return 0;
    }
    if (msg == EM_SETTEXTLIMIT) {
        it->second.limit = std::max<int>(0, SHORT1FROMMP(mp1));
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
    rec.initial_name.assign(request->szFullFile, strnlen(request->szFullFile, sizeof request->szFullFile));
    std::optional<file_dialog_script> script;
    if (!file_scripts_.empty()) {
        script = std::move(file_scripts_.front());
        file_scripts_.pop_front();
    }
    rec.scripted = script.has_value();
    const auto answer = script ? script->answer() : file_dialog_script::outcome::cancel;
    HWND shown = file_dialog_hwnd;
    if (answer == file_dialog_script::outcome::fail) {
        shown = NULLHANDLE;
    } else if (answer == file_dialog_script::outcome::cancel) {
        request->lReturn = DID_CANCEL;
    } else if (script->path().size() >= sizeof request->szFullFile) {
        fault("file dialog: the scripted path does not fit the file name field");
        request->lReturn = DID_CANCEL;
    } else {
        std::memset(request->szFullFile, 0, sizeof request->szFullFile);
        std::memcpy(request->szFullFile, script->path().data(), script->path().size());
        request->lReturn = DID_OK;
    }
    rec.result = shown ? request->lReturn : 0;
    rec.full_file.assign(request->szFullFile, strnlen(request->szFullFile, sizeof request->szFullFile));
    file_dialogs_.push_back(std::move(rec));
    return shown;
}

ULONG fake_window_system::message_box(HWND parent, HWND owner, const char* text, const char* title, ULONG id,
                                      ULONG style) {
    message_boxes_.push_back({parent, owner, text ? text : "", title ? title : "", id, style});
    return MBID_OK;
}

// ---- Pointers ------------------------------------------------------------

HPOINTER fake_window_system::query_sys_pointer(HWND, LONG id, bool) { return sys_pointer(id); }

bool fake_window_system::set_pointer(HWND, HPOINTER pointer) {
    pointer_history_.push_back(pointer);
    return true;
}

bool fake_window_system::set_pointer_pos(HWND, LONG x, LONG y) {
    pointer_positions_.push_back({x, y});
    return true;
}

bool fake_window_system::map_window_points(HWND from, HWND to, POINTL* points, LONG count) {
    auto origin = [this](HWND h) { return h == client_hwnd || h == frame_hwnd ? client_origin_ : POINTL{}; };
    const POINTL a = origin(from), b = origin(to);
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
    capture_history_.push_back(hwnd);
    captured_ = hwnd;
    return true;
}

// ---- Help and base services ----------------------------------------------

HWND fake_window_system::create_help_instance(HAB, HELPINIT* init) {
    help_init_record rec;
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
    const bool was_alive = help == help_hwnd && help_alive_;
    if (was_alive) help_alive_ = false;
    return was_alive;
}

void fake_window_system::beep(ULONG frequency, ULONG duration_ms) { beeps_.push_back({frequency, duration_ms}); }

void fake_window_system::sleep(ULONG ms) { sleeps_.push_back(ms); }
