/*
 * Describes the menu bar as a tree of nodes, together with the shortcut keys. build_menu puts the
 * tree together from item, separator and submenu, and main_menu_resource keeps the one copy that
 * find_menu_item searches through find_in. The shortcuts are a separate flat table that refers to
 * the menu only by item id, so an id has to mean the same command in both.
 */
#include "platform/pm_constants.h"
#include "resources/resources.h"

namespace {

// A leaf: its list of children is empty, which is also where the recursion of find_in ends.
menu_node item(USHORT id, const char* text, USHORT attributes = 0) { return {id, text, attributes, {}}; }
// An empty node without id or text stands for the dividing line.
menu_node separator() { return {}; }
// The children are taken by value and moved into the node, so a caller can pass a temporary or, as
// with demos, a named list that is copied.
menu_node submenu(USHORT id, const char* text, std::vector<menu_node> items, USHORT attributes = 0) {
    return {id, text, attributes, std::move(items)};
}

// File > Recent Files: eight places, filled by the program; an empty text hides a place.
std::vector<menu_node> recent_items() {
    // Shown greyed while there is no recent file, so the submenu is not blank.
    std::vector<menu_node> items{item(IDM_RECENT_FIRST, "(none)", MIA_DISABLED)};
    // Gives the ids 3202 to 3208; the range in the ids sets the number of places, with no count to
    // keep in step here.
    for (USHORT id = IDM_RECENT_FIRST + 1; id <= IDM_RECENT_LAST; ++id) items.push_back(item(id, ""));
    return items;
}

std::vector<menu_node> build_menu() {
    std::vector<menu_node> demos;
    static const char* names[] = {"Model1", "Model2", "Model3", "Model4", "Model5", "Model6", "Model7"};
    // The position in names is the demo slot: k = 0 gives id 901 and k = 6 gives 907. Another name
    // needs a higher loop limit and a free id.
    for (int k = 0; k < 7; ++k) demos.push_back(item(demo_model_item(k), names[k]));

    // The order here is the order on screen. A tilde marks the mnemonic letter, MIA_CHECKED and
    // MIA_DISABLED set the state an item starts with, and MIA_NODISMISS keeps the Options submenu
    // open after a choice, so several options can be switched in one visit.
    return {
        submenu(IDM_FILE, "~File", {item(IDM_EXIT, "E~xit     "), separator(), item(IDM_ABOUT, "~About...."), item(IDM_SAVE_PICTURE, "Save ~Picture..."),
                           separator(), item(IDM_IMPORT, "~Import..."), item(IDM_EXPORT, "~Export..."),
                           item(IDM_OBJ_TRIANGLES, "OBJ ~Triangles"),
                           separator(), submenu(IDM_RECENT_FILES, "Recent Files", recent_items())}),
        submenu(IDM_EDIT, "~Edit", {item(IDM_CUT, "Cut   ")}),
        submenu(IDM_MODELS, "~3D Models",
                {submenu(IDM_DEMOS, "Demos         ", demos), separator(), item(IDM_ASCII_INPUT, "ASCII Input   "),
                 item(IDM_ASCII_OUTPUT, "ASCII Output  "), separator(), item(IDM_SELECT_MODELS, "Select Models "),
                 item(IDM_SELECT_ALL, "Select All    "), separator(), item(IDM_DISPLAY_ALL, "Display All   "), separator(),
                 item(IDM_DESTROY_ACTIVE, "Destory Active"), item(IDM_CLEAR_ALL, "Clear All     ")}),
        submenu(IDM_ACTION, "~Action",
                {item(IDM_CONSTRUCTION, "Construction"), item(IDM_TRANSFORM, "Transform   "), item(IDM_SHIFT_FOCUS, "Shift Focus "),
                 item(IDM_WALK, "Walk Stopped"), item(IDM_MINI_VR, "Mini VR     ")}),
        submenu(IDM_VIEW, "~View",
                {item(IDM_REDRAW, "Redraw      "),
                 submenu(IDM_DRAW, "Draw",
                         {item(IDM_VISUAL_BOUND, "Visual bound "), item(IDM_IMAGE_MESH, "2D Image Mesh"),
                          item(IDM_WIRE_FRAME, "Wire Frame   "), item(IDM_COVER_SURFACE, "Cover Surface"), item(IDM_BODY_COORD, "Body  Coord  "),
                          item(IDM_WORLD_COORD, "World Coord  ")}),
                 submenu(IDM_OPTIONS, "Options     ",
                         {item(IDM_WORLD_COORDINATE, "World Coordinate ", MIA_CHECKED), item(IDM_BODY_COORDINATE, "Body  Coordinate "),
                          item(IDM_BOUNDING_WIRE_BOX, "Bounding Wire Box"), item(IDM_NUMERICAL_COORD, "Numerical Coord.."),
                          item(IDM_SOLID_COORDINATE, "Solid Coordinate "), item(IDM_HIDE_HIDDEN_LINES, "Hide Hidden Lines"),
                          item(IDM_COVERING_SURFACES, "Covering Surfaces"),
                          item(IDM_SHADED_SURFACES, "Shaded Surfaces"), item(IDM_HEIGHT_COLOURS, "Height Colours"),
                          item(IDM_SMOOTH_EDGES, "Smooth Edges"), item(IDM_BOX_CLIPPING, "Box Clipping     "), item(IDM_SOUND, "Sound            ")},
                         MIA_NODISMISS),
                 submenu(IDM_ZOOM, "Zoom        ", {item(IDM_SCREEN_ZOOM, "Screen Zoom "), item(IDM_TELESCOPE, "Telescope   ")})}),
        submenu(IDM_PARAMETERS, "~Parameters",
                {item(IDM_OBJECTS, "3D Objects  ", MIA_DISABLED), item(IDM_TRANSFORM_PARAMETERS, "Transform   "), item(IDM_EYE_SCREEN, "Eye & Screen"),
                 item(IDM_IMAGE_TRANSF, "Image Transf", MIA_DISABLED)}),
        submenu(IDM_HELP, "~Help",
                {item(IDM_HELP_INDEX, "Help ~index..."), item(IDM_GENERAL_HELP, "~General help..."), item(IDM_KEYS_HELP, "~Keys help..."),
                 item(IDM_USING_HELP, "~Using help..."), separator(), item(IDM_PRODUCT_INFO, "~Product information...")}),
    };
}

// Goes depth first: a node is tested, then everything below it, then its next sibling. The first
// match wins, so an id used twice would hide the later item. A search for IDM_CUT passes through
// the whole File menu before it reaches Edit.
const menu_node* find_in(const std::vector<menu_node>& items, USHORT id) {
    for (const menu_node& node : items) {
        // Id 0 is refused because separators have no id of their own; asking for 0 gives null and
        // not the first separator.
        if (node.id == id && id != 0) return &node;
        if (const menu_node* found = find_in(node.items, id)) return found;
    }
    return nullptr;
}

}  // namespace

const std::vector<menu_node>& main_menu_resource() {
    // Built once and then constant, so pointers from find_menu_item into the tree stay good while
    // the program runs.
    static const std::vector<menu_node> menu = build_menu();
    return menu;
}

// Finds submenus as well as items, since both are nodes with an id; null when the id is not in the
// tree.
const menu_node* find_menu_item(USHORT id) { return find_in(main_menu_resource(), id); }

// One row per key, not per command: IDM_REDRAW appears twice, for F5 and Ctrl+R, so a search by id
// must not stop at the first row if it wants every key.
const std::vector<accelerator>& accelerator_table() {
    static const std::vector<accelerator> table{
        {IDM_ASCII_INPUT, "Ctrl+O"}, {IDM_ASCII_OUTPUT, "Ctrl+S"}, {IDM_SAVE_PICTURE, "Ctrl+P"},
        {IDM_EXIT, "Ctrl+Q"},        {IDM_REDRAW, "F5"},           {IDM_REDRAW, "Ctrl+R"},
    };
    return table;
}
