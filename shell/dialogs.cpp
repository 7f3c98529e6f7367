/*
 * Runs the program's modal dialogs and moves what the user enters into shared state. WM_INITDLG
 * keeps the model index from the creation parameter, and WM_COMMAND sends the entries through a
 * store function. A store function reads and checks its fields before it stores the first value,
 * so a refused entry changes none of them and leaves the dialog open. The parameter dialogs report
 * their outcome in shell.dialog_cancelled, which the caller can read once run_dialog returns.
 */
#include "shell/dialogs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/demo_surfaces.h"
#include "model/model.h"
#include "platform/pm.h"
#include "resources/resource_ids.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

namespace {

// The program reads at most this many characters of an entry field (a 32-byte buffer
// with its terminator); a longer entry is refused rather than cut.
constexpr size_t entry_chars = 31;

// A dialog created with a null parameter works on index 0.
USHORT index_from(MPARAM mp2) {
    const auto* param = static_cast<const DLGPARAM*>(PVOIDFROMMP(mp2));
    return param ? param->index : 0;
}

// An index past the last slot falls back to slot 0, so the lookups in the demo tables stay in
// range.
USHORT demo_slot(USHORT index) { return index < demo_slot_count ? index : 0; }

// Only shows the message. The dialog stays open because the callers then return without dismissing
// it.
void refuse(HWND dialog, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), "", 0, MB_OK | MB_CRITICAL);
}

// A finite number and nothing else but blanks; false leaves `out` as it was.
bool parse_number(const char* text, float* out) {
    // strtof sets errno on a range error but never clears it, so an ERANGE left from earlier would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Refuses text with no number, values too large for a float such as 1e50, and the words inf
    // and nan, which strtof accepts.
    if (end == text || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Only blanks may follow the number: "12.5 " passes, "12.5x" does not.
    if (*end != '\0') return false;
    *out = value;
    return true;
}

bool is_blank(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return *text == '\0';
}

// The text of one entry field; shows a message naming the field when it is longer than
// the program reads.
bool read_entry(HWND dialog, ULONG id, const char* field, std::string* out) {
    // Room for one character more than is read, so that a longer entry shows as such.
    char text[entry_chars + 2] = {};
    // The buffer takes 32 characters and the terminator. An entry of 31 passes; a longer one is
    // cut to 32, which is still over the limit, and is refused.
    const ULONG length = WinQueryDlgItemText(dialog, id, sizeof text, text);
    if (length > entry_chars) {
        refuse(dialog, std::string("The value of \"") + field + "\" is longer than " + std::to_string(entry_chars) +
                           " characters.");
        return false;
    }
    *out = text;
    return true;
}

// Reads one entry field as a number; shows a message naming the field when it is not one.
bool read_number(HWND dialog, ULONG id, const char* field, float* out) {
    std::string text;
    if (!read_entry(dialog, id, field, &text)) return false;
    if (parse_number(text.c_str(), out)) return true;
    refuse(dialog, std::string("The value of \"") + field + "\" is not a number.");
    return false;
}

// The same, but a blank field gives `blank_value`.
bool read_number_or(HWND dialog, ULONG id, const char* field, float blank_value, float* out) {
    // Blank text has to be caught here because parse_number would refuse it. Other text is read a
    // second time by read_number, which gives the usual messages.
    std::string text;
    if (!read_entry(dialog, id, field, &text)) return false;
    if (is_blank(text.c_str())) {
        *out = blank_value;
        return true;
    }
    return read_number(dialog, id, field, out);
}

// The flag is set before the dialog goes, so it is ready when run_dialog returns. file_input skips
// its command when it finds 1 here.
void close_cancelled(HWND dialog) {
    shell.dialog_cancelled = 1;
    WinDismissDlg(dialog, DID_CANCEL);
}

void close_confirmed(HWND dialog) {
    shell.dialog_cancelled = 0;
    WinDismissDlg(dialog, DID_OK);
}

// Region dialog.
bool store_region(HWND dialog) {
    // The numbers wait in a local array until all four are good, so a bad v-max leaves the patch
    // with its old u range too.
    float values[4];
    const ULONG ids[4] = {ID_REGION_U_MIN, ID_REGION_U_MAX, ID_REGION_V_MIN, ID_REGION_V_MAX};
    const char* names[4] = {"u-min", "u-max", "v-min", "v-max"};
    for (int i = 0; i < 4; ++i)
        if (!read_number(dialog, ids[i], names[i], &values[i])) return false;
    patch& p = demo_models[demo_slot(shell.dialog_index.region)].patches[0];
    p.u_min = values[0];
    p.u_max = values[1];
    p.v_min = values[2];
    p.v_max = values[3];
    return true;
}

// Transformation dialog.
void set_pending(int32_t bit, bool on) {
    // Each kind of transformation has its own bit, so switching one leaves the others as they are.
    if (on)
        transform_req.xf_bits |= bit;
    else
        transform_req.xf_bits &= ~bit;
}

bool store_transform(HWND dialog) {
    struct field {
        ULONG id;
        const char* name;
        float blank;
    };
    // Blank fields leave their quantity unchanged: no shift, no turn, 100 %.
    const field fields[9] = {{ID_TRANSFORM_AX, "ax", 0},        {ID_TRANSFORM_AY, "ay", 0},
                             {ID_TRANSFORM_AZ, "az", 0},        {ID_TRANSFORM_PHI, "phi", 0},
                             {ID_TRANSFORM_THETA, "theta", 0},  {ID_TRANSFORM_GAMMA, "gamma", 0},
                             {ID_TRANSFORM_SX, "sx", 100},      {ID_TRANSFORM_SY, "sy", 100},
                             {ID_TRANSFORM_SZ, "sz", 100}};
    float v[9];
    for (int i = 0; i < 9; ++i)
        if (!read_number_or(dialog, fields[i].id, fields[i].name, fields[i].blank, &v[i])) return false;
    transform_req.ax = v[0];
    transform_req.ay = v[1];
    transform_req.az = v[2];
    // Angles are entered in degrees and kept in radians: 90 becomes about 1.571. Scales are
    // entered in percent and kept as factors: 150 becomes 1.5, and the 100 of a blank field
    // becomes 1.
    transform_req.phi = degrees_to_radians(v[3]);
    transform_req.theta = degrees_to_radians(v[4]);
    transform_req.gamma = degrees_to_radians(v[5]);
    transform_req.sx = v[6] / 100.0f;
    transform_req.sy = v[7] / 100.0f;
    transform_req.sz = v[8] / 100.0f;
    return true;
}

// Eye & Screen dialog.
bool store_eye_screen(HWND dialog) {
    float angle, phi, theta, dist;
    if (!read_number(dialog, ID_EYE_ANGLE, "Angle", &angle) || !read_number(dialog, ID_EYE_PHI, "phi", &phi) ||
        !read_number(dialog, ID_EYE_THETA, "theta", &theta) || !read_number(dialog, ID_EYE_DIST, "dist", &dist))
        return false;
    // Both ends are excluded: 0 and 90 are refused, 0.5 and 89 pass. The observer is still
    // unchanged at this point.
    if (!(angle > 0.0f && angle < 90.0f)) {
        refuse(dialog, "The viewing angle must lie between 0 and 90 degrees.");
        return false;
    }
    set_observer(angle, phi, theta, dist);
    return true;
}

// Mesh Info dialog.
constexpr SHORT smallest_mesh = 2;

bool read_mesh_size(HWND dialog, ULONG id, const char* name, SHORT* out) {
    // The last argument asks for a signed number, so -5 is read as a number and then stopped by
    // the minimum below.
    if (!WinQueryDlgItemShort(dialog, id, out, 1)) {
        refuse(dialog, std::string("The value of \"") + name + "\" is not a number.");
        return false;
    }
    if (*out < smallest_mesh) {
        refuse(dialog, std::string("\"") + name + "\" must be at least 2.");
        return false;
    }
    return true;
}

void store_mesh(SHORT nu, SHORT nv) {
    model& m = demo_models[demo_slot(shell.dialog_index.mesh)];
    // The colour is set even when the model is already built; only nu and nv depend on the test
    // below.
    first_proj(m).colour = demo_colours[demo_slot(shell.dialog_index.mesh)];
    // A built model keeps the grid its arrays were made for; the new size applies
    // when the slot is built again.
    if (m.in_use == 1) return;
    first_body(m).nu = nu;
    first_body(m).nv = nv;
}

}  // namespace

// WinDlgBox returns only after the dialog is dismissed, so the caller can use the results at once.
// param arrives as mp2 of WM_INITDLG.
void run_dialog(ULONG id, PFNWP proc, const DLGPARAM* param) {
    WinDlgBox(HWND_DESKTOP, scene.hwnd, proc, 0, id, param);
}

MRESULT region_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        // Kept in shell because later messages do not carry the parameter; store_region needs it
        // at OK.
        shell.dialog_index.region = index_from(mp2);
        WinSetDlgItemText(dialog, ID_REGION_U_MIN, "-3.142");
        WinSetDlgItemText(dialog, ID_REGION_U_MAX, "3.142");
        WinSetDlgItemText(dialog, ID_REGION_V_MIN, "-3.142");
        WinSetDlgItemText(dialog, ID_REGION_V_MAX, "3.142");
        return 0;
    case WM_CONTROL: return 0;
    case WM_COMMAND:
        // A command other than OK counts as a cancel. When store_region refuses an entry neither
        // close runs, and the user can correct it.
        if (USHORT1FROMMP(mp1) != ID_REGION_OK)
            close_cancelled(dialog);
        else if (store_region(dialog))
            close_confirmed(dialog);
        return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

MRESULT transform_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: shell.dialog_index.transform = index_from(mp2); return 0;
    // The on and off controls change the pending bits at once; OK stores only the amounts.
    case WM_CONTROL:
        switch (USHORT1FROMMP(mp1)) {
        case ID_TRANSLATE_ON: set_pending(translate_pending, true); break;
        case ID_TRANSLATE_OFF: set_pending(translate_pending, false); break;
        case ID_ROTATE_ON: set_pending(rotate_pending, true); break;
        case ID_ROTATE_OFF: set_pending(rotate_pending, false); break;
        case ID_SCALE_ON: set_pending(scale_pending, true); break;
        case ID_SCALE_OFF: set_pending(scale_pending, false); break;
        default: break;
        }
        return 0;
    case WM_COMMAND:
        if (USHORT1FROMMP(mp1) != ID_TRANSFORM_OK)
            close_cancelled(dialog);
        else if (store_transform(dialog))
            close_confirmed(dialog);
        return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

MRESULT eye_screen_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        shell.dialog_index.eye_screen = index_from(mp2);
        // The fields start from fixed texts, not from the current observer: OK without editing
        // sets angle 20, phi 30, theta 70 and dist 150.
        WinSetDlgItemText(dialog, ID_EYE_ANGLE, "20.0");
        WinSetDlgItemText(dialog, ID_EYE_PHI, "30.0");
        WinSetDlgItemText(dialog, ID_EYE_THETA, "70.0");
        WinSetDlgItemText(dialog, ID_EYE_DIST, "150.0");
        return 0;
    case WM_CONTROL: return 0;
    case WM_COMMAND:
        switch (USHORT1FROMMP(mp1)) {
        case ID_EYE_OK:
            if (store_eye_screen(dialog)) close_confirmed(dialog);
            break;
        // Ignores the fields, even ones that could not be read. It counts as confirmed, so a first
        // file command goes on to read its file.
        case ID_EYE_DEFAULT:
            set_default_observer();
            close_confirmed(dialog);
            break;
        default: close_cancelled(dialog); break;
        }
        return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

MRESULT image_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: shell.dialog_index.image = index_from(mp2); return 0;
    case WM_CONTROL: return 0;
    case WM_COMMAND:
        if (USHORT1FROMMP(mp1) == ID_IMAGE_OK) {
            // The shift fields are read, but the picture has no image transformation to give them to.
            std::string text;
            // Only the length is checked, so text that is not a number passes. A refused Left
            // field leaves Right unread, which keeps it to one message.
            if (read_entry(dialog, ID_IMAGE_LEFT, "Left", &text) && read_entry(dialog, ID_IMAGE_RIGHT, "Right", &text))
                close_confirmed(dialog);
        } else {
            close_cancelled(dialog);
        }
        return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

MRESULT mesh_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        shell.dialog_index.mesh = index_from(mp2);
        // Three characters at most can be typed, which makes 999 the largest size that can be
        // entered.
        WinSendDlgItemMsg(dialog, ID_MESH_NU, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
        WinSendDlgItemMsg(dialog, ID_MESH_NV, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
        WinSetDlgItemShort(dialog, ID_MESH_NU, 20, 1);
        WinSetDlgItemShort(dialog, ID_MESH_NV, 20, 1);
        return 0;
    case WM_CONTROL: return 0;
    case WM_COMMAND:
        switch (USHORT1FROMMP(mp1)) {
        case ID_MESH_OK: {
            SHORT nu = 0, nv = 0;
            if (read_mesh_size(dialog, ID_MESH_NU, "nu", &nu) && read_mesh_size(dialog, ID_MESH_NV, "nv", &nv)) {
                store_mesh(nu, nv);
                close_confirmed(dialog);
            }
            break;
        }
        // Stores 16 by 16 without reading the fields, which start at 20.
        case ID_MESH_DEFAULT:
            store_mesh(16, 16);
            close_confirmed(dialog);
            break;
        default: close_cancelled(dialog); break;
        }
        return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// The default procedure closes the box. shell.dialog_cancelled keeps its earlier value and says
// nothing about this dialog.
MRESULT about_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
