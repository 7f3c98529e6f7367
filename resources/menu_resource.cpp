#include "platform/pm_constants.h"
#include "resources/resources.h"

namespace {

menu_node item(USHORT id, const char* text, USHORT attributes = 0) { return {id, text, attributes, {}}; }
menu_node separator() { return {}; }
menu_node submenu(USHORT id, const char* text, std::vector<menu_node> items, USHORT attributes = 0) {
    return {id, text, attributes, std::move(items)};
}

std::vector<menu_node> build_menu() {
    std::vector<menu_node> demos;
    static const char* names[] = {"Model1", "Model2", "Model3", "Model4", "Model5", "Model6", "Model7"};
    for (USHORT k = 0; k < 7; ++k) demos.push_back(item(static_cast<USHORT>(901 + k), names[k]));

    return {
        submenu(10, "~File", {item(28, "E~xit     "), separator(), item(30, "~About...."), item(31, "Save ~Picture...")}),
        submenu(12, "~Edit", {item(14, "Cut   ")}),
        submenu(40, "~3D Models",
                {submenu(90, "Demos         ", demos), separator(), item(908, "ASCII Input   "),
                 item(914, "ASCII Output  "), separator(), item(909, "Select Models "),
                 item(910, "Select All    "), separator(), item(911, "Display All   "), separator(),
                 item(912, "Destory Active"), item(913, "Clear All     ")}),
        submenu(80, "~Action",
                {item(81, "Construction"), item(94, "Transform   "), item(93, "Shift Focus "),
                 item(85, "Walk Stopped"), item(60, "Mini VR     ")}),
        submenu(96, "~View",
                {item(70, "Redraw      "),
                 submenu(100, "Draw",
                         {item(101, "Visual bound ", MIA_DISABLED), item(102, "2D Image Mesh"),
                          item(103, "Wire Frame   "), item(104, "Cover Surface"), item(113, "Body  Coord  "),
                          item(105, "World Coord  ")}),
                 submenu(82, "Options     ",
                         {item(72, "World Coordinate ", MIA_CHECKED), item(74, "Body  Coordinate "),
                          item(106, "Bounding Wire Box"), item(108, "Numerical Coord.."),
                          item(107, "Solid Coordinate "), item(98, "Hide Hidden Lines"),
                          item(99, "Covering Surfaces"), item(64, "Box Clipping     "), item(63, "Sound            ")},
                         MIA_NODISMISS),
                 submenu(84, "Zoom        ", {item(97, "Screen Zoom ", MIA_DISABLED), item(62, "Telescope   ")})}),
        submenu(110, "~Parameters",
                {item(124, "3D Objects  ", MIA_DISABLED), item(121, "Transform   "), item(122, "Eye & Screen"),
                 item(123, "Image Transf", MIA_DISABLED)}),
        submenu(201, "~Help",
                {item(204, "Help ~index..."), item(302, "~General help..."), item(205, "~Keys help..."),
                 item(202, "~Using help..."), separator(), item(203, "~Product information...")}),
    };
}

const menu_node* find_in(const std::vector<menu_node>& items, USHORT id) {
    for (const menu_node& node : items) {
        if (node.id == id && !node.text.empty()) return &node;
        if (const menu_node* found = find_in(node.items, id)) return found;
    }
    return nullptr;
}

}  // namespace

const std::vector<menu_node>& main_menu_resource() {
    static const std::vector<menu_node> menu = build_menu();
    return menu;
}

const menu_node* find_menu_item(USHORT id) { return find_in(main_menu_resource(), id); }
