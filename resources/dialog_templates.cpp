// The six dialog templates of the program. Positions and sizes are dialog units with
// the origin at the dialog's lower-left corner and y upwards; every control lies
// inside its dialog.
#include <algorithm>

#include "resources/resources.h"

namespace {

// Common heights, in dialog units.
constexpr int label_cy = 8;
// Two units taller than a label, so a label placed one unit above its entry's y is centred on it:
// 61 to 69 beside 60 to 70.
constexpr int entry_cy = 10;
constexpr int button_cy = 14;
constexpr int radio_cy = 10;

// Labels have id 0, so they cannot be told apart by id. The last two values are the group start
// and centring flags.
control_def label(const char* text, int x, int y, int cx) {
    return {control_kind::label, 0, text, x, y, cx, label_cy, false, false};
}
control_def centred_label(const char* text, int x, int y, int cx) {
    return {control_kind::label, 0, text, x, y, cx, label_cy, false, true};
}
control_def entry(USHORT id, int x, int y, int cx) {
    return {control_kind::entry, id, "", x, y, cx, entry_cy, false, false};
}
// The first button of a set passes group_start true and the following ones false; the next true
// begins a new set with its own choice.
control_def radio(USHORT id, const char* text, int x, int y, int cx, bool group_start) {
    return {control_kind::radio, id, text, x, y, cx, radio_cy, group_start, false};
}
// A tilde in the text marks the next character as the mnemonic, so "~OK" answers to O.
control_def button(USHORT id, const char* text, int x, int y, int cx) {
    return {control_kind::push_button, id, text, x, y, cx, button_cy, false, false};
}
// The only control here with a height of its own, since it has to enclose others.
control_def group_box(const char* text, int x, int y, int cx, int cy) {
    return {control_kind::group_box, 0, text, x, y, cx, cy, false, false};
}

// Two columns 124 units apart and two rows 22 apart; the right-hand entries end at 180 + 68 = 248
// of 264.
dialog_template region_dialog() {
    dialog_template t{DLG_REGION, "Model Parameter Region Definition", 264, 84, {}};
    auto& c = t.controls;
    c.push_back(label("u-min = ", 12, 61, 42));
    c.push_back(entry(ID_REGION_U_MIN, 56, 60, 68));
    c.push_back(label("u-max = ", 136, 61, 42));
    c.push_back(entry(ID_REGION_U_MAX, 180, 60, 68));
    c.push_back(label("v-min = ", 12, 39, 42));
    c.push_back(entry(ID_REGION_V_MIN, 56, 38, 68));
    c.push_back(label("v-max = ", 136, 39, 42));
    c.push_back(entry(ID_REGION_V_MAX, 180, 38, 68));
    // The buttons are 74 units apart and leave 30 free at both ends: 178 + 56 = 234 of 264. A
    // change of width means moving all three.
    c.push_back(button(ID_REGION_OK, "~OK", 30, 8, 56));
    c.push_back(button(ID_REGION_CANCEL, "~CANCEL", 104, 8, 56));
    c.push_back(button(ID_REGION_HELP, "~HELP", 178, 8, 56));
    return t;
}

// One column of the transformation dialog: a group with Enable/Disable and three fields.
struct transform_group {
    const char* title;
    USHORT enable, disable;
    // Parallel to labels: fields[k] is the entry beside labels[k], so both lists must keep the
    // same order.
    USHORT fields[3];
    const char* labels[3];
    const char* suffix;  // after each field, or null
};

// Only x differs between the columns; all heights are fixed here, so the groups stay level with
// each other.
void add_transform_group(std::vector<control_def>& c, const transform_group& g, int x) {
    // The frame reaches from y 28 to 128, above the buttons, which end at 21, and below the
    // dialog's top at 133. Columns start 109 units apart, which leaves 4 between frames.
    constexpr int group_y = 28, group_cx = 105, group_cy = 100;
    c.push_back(group_box(g.title, x, group_y, group_cx, group_cy));
    c.push_back(radio(g.enable, "Enable", x + 8, 104, 44, true));
    c.push_back(radio(g.disable, "Disable", x + 54, 104, 44, false));
    for (int k = 0; k < 3; ++k) {
        // As y grows upwards, the fields go down from 84 through 68 to 52.
        const int y = 84 - 16 * k;
        c.push_back(label(g.labels[k], x + 4, y + 1, 44));
        c.push_back(entry(g.fields[k], x + 50, y, 38));
        // The entry ends at x + 88, so the suffix fits between it and the frame's edge at x + 105.
        if (g.suffix) c.push_back(label(g.suffix, x + 90, y + 1, 10));
    }
}

dialog_template transform_dialog() {
    dialog_template t{DLG_TRANSFORM, "Transformation Menu", 335, 133, {}};
    auto& c = t.controls;
    add_transform_group(c, {"Translation:", ID_TRANSLATE_ON, ID_TRANSLATE_OFF, {ID_TRANSFORM_AX, ID_TRANSFORM_AY, ID_TRANSFORM_AZ}, {"ax =", "ay =", "az ="}, nullptr}, 6);
    add_transform_group(c, {"Rotation:", ID_ROTATE_ON, ID_ROTATE_OFF, {ID_TRANSFORM_PHI, ID_TRANSFORM_THETA, ID_TRANSFORM_GAMMA}, {"phi =", "theta =", "gamma ="}, nullptr},
                        115);
    // One note serves all three angles, so the group has no suffix. It goes below the lowest
    // field, at 38 to 46, still inside the frame that starts at 28.
    c.push_back(label("(in degree)", 115 + 38, 38, 60));
    add_transform_group(c, {"Scaling:", ID_SCALE_ON, ID_SCALE_OFF, {ID_TRANSFORM_SX, ID_TRANSFORM_SY, ID_TRANSFORM_SZ}, {"sx =", "sy =", "sz ="}, "%"}, 224);
    c.push_back(button(ID_TRANSFORM_OK, "~OK", 50, 7, 60));
    c.push_back(button(ID_TRANSFORM_CANCEL, "~CANCEL", 137, 7, 60));
    c.push_back(button(ID_TRANSFORM_HELP, "~HELP", 224, 7, 60));
    return t;
}

dialog_template eye_screen_dialog() {
    dialog_template t{DLG_EYE_SCREEN, "Screen and Observer Menu", 300, 84, {}};
    auto& c = t.controls;
    c.push_back(label("Viewer Parameters:", 8, 70, 100));
    c.push_back(label("Angle = ", 6, 55, 38));
    c.push_back(entry(ID_EYE_ANGLE, 46, 54, 36));
    c.push_back(label("phi =", 88, 55, 28));
    c.push_back(entry(ID_EYE_PHI, 118, 54, 36));
    c.push_back(label("theta = ", 158, 55, 42));
    c.push_back(entry(ID_EYE_THETA, 202, 54, 36));
    // Ends at 242 + 56 = 298 of 300, so this row has no room for anything wider.
    c.push_back(label("(in degree)", 242, 55, 56));
    c.push_back(label("Screen Location:", 6, 35, 80));
    c.push_back(label("dist =", 88, 35, 28));
    c.push_back(entry(ID_EYE_DIST, 118, 34, 36));
    // Four buttons need a closer fit than three: 58 wide and 72 apart, from 14 to 288.
    c.push_back(button(ID_EYE_DEFAULT, "~DEFAULT", 14, 8, 58));
    c.push_back(button(ID_EYE_OK, "~OK", 86, 8, 58));
    c.push_back(button(ID_EYE_CANCEL, "~CANCEL", 158, 8, 58));
    c.push_back(button(ID_EYE_HELP, "~HELP", 230, 8, 58));
    return t;
}

dialog_template image_dialog() {
    dialog_template t{DLG_IMAGE, "Image Menu", 265, 84, {}};
    auto& c = t.controls;
    c.push_back(label("Shift:", 6, 57, 32));
    // shift_names and shift_ids are read with the same index, so a change of order in one must be
    // made in the other.
    const char* shift_names[] = {"Left", "Right", "Up", "Down"};
    const USHORT shift_ids[] = {ID_IMAGE_LEFT, ID_IMAGE_RIGHT, ID_IMAGE_UP, ID_IMAGE_DOWN};
    for (int k = 0; k < 4; ++k) {
        // Captions stand above their entries here, at 69 over 56, because four columns of 50 leave
        // no room beside them. The last column ends at 208 + 50 = 258 of 265.
        c.push_back(label(shift_names[k], 40 + 56 * k, 69, 50));
        c.push_back(entry(shift_ids[k], 40 + 56 * k, 56, 50));
    }
    c.push_back(label("Rotate:", 6, 31, 32));
    c.push_back(label("Clock-wise", 40, 43, 80));
    c.push_back(entry(ID_IMAGE_CLOCKWISE, 40, 30, 50));
    c.push_back(label("Counter Clock-wise", 132, 43, 90));
    c.push_back(entry(ID_IMAGE_COUNTER_CLOCKWISE, 132, 30, 50));
    c.push_back(button(ID_IMAGE_OK, "~OK", 30, 6, 56));
    c.push_back(button(ID_IMAGE_CANCEL, "~CANCEL", 104, 6, 56));
    c.push_back(button(ID_IMAGE_HELP, "~HELP", 178, 6, 56));
    return t;
}

dialog_template mesh_dialog() {
    dialog_template t{DLG_MESH, "3D Objects: Mesh Info", 220, 104, {}};
    auto& c = t.controls;
    c.push_back(label("nu = ", 10, 87, 22));
    c.push_back(entry(ID_MESH_NU, 34, 86, 30));
    c.push_back(label("nv = ", 84, 87, 22));
    c.push_back(entry(ID_MESH_NV, 108, 86, 30));
    c.push_back(label("U-Edges:", 10, 71, 48));
    // Each pair of radio buttons is a group of its own, opened by the true on its first button.
    c.push_back(radio(ID_MESH_U_EDGES_ON, "Enable", 64, 70, 60, true));
    c.push_back(radio(ID_MESH_U_EDGES_OFF, "Disable", 130, 70, 60, false));
    c.push_back(label("V-Edges:", 10, 59, 48));
    c.push_back(radio(ID_MESH_V_EDGES_ON, "Enable", 64, 58, 60, true));
    c.push_back(radio(ID_MESH_V_EDGES_OFF, "Disable", 130, 58, 60, false));
    c.push_back(label("Diag-lines:", 10, 47, 48));
    c.push_back(radio(ID_MESH_DIAG_ALTERNATING, "Alternating", 64, 46, 60, true));
    c.push_back(radio(ID_MESH_DIAG_AUTOMATIC, "Automatic", 130, 46, 60, false));
    // A second group under the same caption: without the true here, choosing Visible or Invisible
    // would belong to the same choice as Alternating and Automatic.
    c.push_back(radio(ID_MESH_DIAG_VISIBLE, "Visible", 64, 34, 60, true));
    c.push_back(radio(ID_MESH_DIAG_INVISIBLE, "Invisible", 130, 34, 60, false));
    c.push_back(button(ID_MESH_DEFAULT, "~DEFAULT", 8, 8, 46));
    c.push_back(button(ID_MESH_OK, "~OK", 61, 8, 46));
    c.push_back(button(ID_MESH_CANCEL, "~CANCEL", 114, 8, 46));
    c.push_back(button(ID_MESH_HELP, "~HELP", 167, 8, 46));
    return t;
}

dialog_template about_dialog() {
    dialog_template t{DLG_ABOUT, "About....", 257, 82, {}};
    auto& c = t.controls;
    // The label spans 4 to 253 of 257, with equal margins, so text centred in it is centred in the
    // dialog.
    c.push_back(centred_label("Orbalind for OS/2", 4, 62, 249));
    c.push_back(centred_label("Version -1.00", 4, 49, 249));
    c.push_back(centred_label("A viewer for three-dimensional surface models", 4, 34, 249));
    c.push_back(button(ID_ABOUT_OK, "OK", 103, 8, 50));
    return t;
}

std::vector<dialog_template> build_templates() {
    std::vector<dialog_template> all = {region_dialog(), transform_dialog(), eye_screen_dialog(),
                                        image_dialog(),  mesh_dialog(),      about_dialog()};
    // Puts the templates in ascending id order: the region dialog, 5000, is listed first above and
    // ends up fifth, between the mesh dialog, 4000, and the about dialog, 5500.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return all;
}

}  // namespace

const std::vector<dialog_template>& dialog_templates() {
    // Built on the first call and not changed afterwards, so the pointers given out by
    // find_dialog_template stay good while the program runs.
    static const std::vector<dialog_template> all = build_templates();
    return all;
}

// A linear search that does not depend on the sorting. An id without a template, such as
// DLG_PRODUCT_INFO, gives null, which the caller has to expect.
const dialog_template* find_dialog_template(ULONG id) {
    for (const dialog_template& t : dialog_templates())
        if (t.id == id) return &t;
    return nullptr;
}
