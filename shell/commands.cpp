/*
 * Turns menu commands into work on the shared scene and shell state. dispatch_command tries the
 * recent files first, then the demo models, and last a switch over the other ids. A command may
 * work at once, open a modal dialog that leaves its results in shared records, or set a mode flag
 * that the client window's mouse handlers act on later. Option commands flip a flag and move its
 * check mark along with it, and some also save the value.
 */
#include "shell/commands.h"

#include "library/model_library.h"
#include "model/busy_pointer.h"
#include "model/model.h"
#include "platform/pm.h"
#include "resources/resources.h"
#include "shell/client_window.h"
#include "library/scene_session.h"
#include "shell/dialogs.h"
#include "shell/file_commands.h"
#include "shell/model_files.h"
#include "shell/settings.h"
#include "shell/status_line.h"
#include "shell/surface_commands.h"
#include "shell/picture_command.h"
#include "shell/shell_flags.h"
#include "shell/title_screen.h"
#include "view/observer.h"
#include "render/scene_drawing.h"
#include "render/axes.h"
#include "render/image_mesh.h"
#include "render/mesh_views.h"

// Choosing a demo model sets the index, and the value stays, so a Mesh or Transform dialog opened
// later starts on that model.
DLGPARAM dialog_parameter{4, 0};

namespace {

// The menu bar is a child of the frame, not of the client window, so the search starts from the
// parent.
HWND frame_menu(HWND hwnd) { return WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU); }

// With no help instance the help commands do nothing.
void send_help(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (shell.help_instance != NULLHANDLE) WinSendMsg(shell.help_instance, msg, mp1, mp2);
}

template <typename Action>
void busy(Action&& action) {
    const busy_scope pointer;
    action();
}

// A value other than 1 counts as off and becomes 1. The check mark is taken from the new value,
// which keeps menu and flag in step.
void toggle_flag(HWND hwnd, int16_t& flag, USHORT item) {
    flag = flag == 1 ? 0 : 1;
    set_menu_check(hwnd, item, flag == 1);
}

// Cut brings box mode with it, because a rectangle dragged with button 1 becomes the clip box only
// while cut_on is 1. The model option is toggled in both directions.
void toggle_cut(HWND hwnd) {
    if (shell.cut_on == 0) {
        scene.box_mode = 1;
        shell.cut_on = 1;
        set_menu_check(hwnd, IDM_CUT, true);
        set_menu_check(hwnd, IDM_BOX_CLIPPING, true);
    } else {
        scene.box_mode = 0;
        shell.cut_on = 0;
        set_menu_check(hwnd, IDM_BOX_CLIPPING, false);
        set_menu_check(hwnd, IDM_CUT, false);
    }
    toggle_model_option(model_option::cut);
}

// Leaves cut_on alone. Turning the mode off also resets the clip box; turning it on keeps the
// current one.
void toggle_box_clipping(HWND hwnd) {
    if (scene.box_mode == 0) {
        scene.box_mode = 1;
        set_menu_check(hwnd, IDM_BOX_CLIPPING, true);
    } else {
        scene.box_mode = 0;
        set_menu_check(hwnd, IDM_BOX_CLIPPING, false);
        reset_clip_box();
    }
}

void eye_and_screen() {
    run_dialog(DLG_EYE_SCREEN, eye_screen_dialog_proc, &dialog_parameter);
    // Comes after the dialog, which may have changed the observer, and before the rebuild. The
    // first use only marks the observer as set; later ones rebuild the scene.
    setup_world_axes();
    if (shell.eye_screen_set == 1)
        rebuild_scene(scene);
    else
        shell.eye_screen_set = 1;
}

// A command that reads models from a file, after the observer is set: the first time,
// the Eye & Screen dialog asks for it.
void file_input(HWND hwnd, void (*command)(HWND)) {
    bool cancelled_first_observer = false;
    // A cancel leaves eye_screen_set at 0, so the next file command asks again.
    if (shell.eye_screen_set == 0) {
        run_dialog(DLG_EYE_SCREEN, eye_screen_dialog_proc, &dialog_parameter);
        setup_world_axes();
        if (shell.dialog_cancelled == 1)
            cancelled_first_observer = true;
        else
            shell.eye_screen_set = 1;
    }
    // After a cancel the command is skipped, but the closing tone still sounds.
    busy([&] {
        if (!cancelled_first_observer) command(hwnd);
    });
    click_tone();
}

// Options whose change shows only at the next redraw.
bool changes_next_picture(USHORT id) {
    // A new option that shows only at a redraw needs its id here as well as a case in
    // dispatch_command.
    switch (id) {
    case IDM_CUT: case IDM_WORLD_COORDINATE: case IDM_BODY_COORDINATE: case IDM_BOUNDING_WIRE_BOX:
    case IDM_NUMERICAL_COORD: case IDM_SOLID_COORDINATE: case IDM_HIDE_HIDDEN_LINES: case IDM_COVERING_SURFACES:
    case IDM_SHADED_SURFACES: case IDM_HEIGHT_COLOURS: case IDM_SMOOTH_EDGES:
    case IDM_BOX_CLIPPING: return true;
    default: return false;
    }
}

// The reset must come first: it clears the navigation flags, and after the assignment it would
// clear the new mode too.
void start_navigation_mode(int16_t& mode) {
    reset_navigation_modes();
    mode = 1;
}

}  // namespace

// The mask holds only MIA_CHECKED, so the item's other attributes stay. The 1 beside the id makes
// the menu search its submenus as well.
void set_menu_check(HWND hwnd, USHORT id, bool on) {
    WinSendMsg(frame_menu(hwnd), MM_SETITEMATTR, MPFROM2SHORT(static_cast<SHORT>(id), 1),
               MPFROM2SHORT(static_cast<SHORT>(MIA_CHECKED), static_cast<SHORT>(on ? MIA_CHECKED : 0)));
}

void set_menu_attr(HWND hwnd, USHORT id, USHORT mask, USHORT value) {
    WinSendMsg(frame_menu(hwnd), MM_SETITEMATTR, MPFROM2SHORT(static_cast<SHORT>(id), 1),
               MPFROM2SHORT(static_cast<SHORT>(mask), static_cast<SHORT>(value)));
}

void set_menu_text(HWND hwnd, USHORT id, const char* text) {
    WinSendMsg(frame_menu(hwnd), MM_SETITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(id), 1), MPFROMP(text));
}

void dispatch_command(HWND hwnd, MPARAM mp1, MPARAM) {
    const USHORT id = USHORT1FROMMP(mp1);
    dialog_parameter.size = 4;
    // Recent files return early and so never reach the option check or the switch.
    if (const std::string* path = recent_file_of(id)) {
        const std::string chosen = *path;  // reading reorders the list
        open_model_files(hwnd, {chosen});
        return;
    }
    if (changes_next_picture(id)) note_options_changed();
    // The seven ids must stay consecutive, since the index is the distance from the first:
    // IDM_MODEL1 + 2 gives index 2.
    if (id >= IDM_MODEL1 && id <= IDM_MODEL7) {
        dialog_parameter.index = static_cast<USHORT>(id - IDM_MODEL1);
        busy([] { select_demo_model(scene, dialog_parameter); });
        return;
    }
    switch (id) {
    // Posted, not sent, so this command returns before the window handles the close.
    case IDM_EXIT: WinPostMsg(hwnd, WM_CLOSE, 0, 0); break;
    case IDM_ABOUT:
        title_animation();
        run_dialog(DLG_ABOUT, about_dialog_proc, nullptr);
        break;
    case IDM_SAVE_PICTURE: busy([hwnd] { save_picture_command(hwnd); }); break;
    case IDM_CUT: toggle_cut(hwnd); break;
    case IDM_ASCII_INPUT: file_input(hwnd, ascii_input_command); break;
    case IDM_IMPORT: file_input(hwnd, import_command); break;
    case IDM_EXPORT: busy([hwnd] { export_command(hwnd); }); break;
    case IDM_OBJ_TRIANGLES:
        toggle_flag(hwnd, export_settings.obj_triangles, IDM_OBJ_TRIANGLES);
        save_option("obj_triangles", export_settings.obj_triangles);
        break;
    case IDM_ASCII_OUTPUT: busy([hwnd] { ascii_output_command(hwnd); }); break;
    // The button handler sets this mode again after each click, so several models can be picked in
    // turn.
    case IDM_SELECT_MODELS:
        start_navigation_mode(shell.select_mode);
        draw_image_meshes(scene);
        break;
    case IDM_SELECT_ALL:
        select_all_models();
        display_all(scene, 1);
        break;
    case IDM_DISPLAY_ALL: display_all(scene, 1); break;
    case IDM_DESTROY_ACTIVE: destroy_active(); break;
    case IDM_CLEAR_ALL:
        clear_all_models();
        clear_picture(scene);
        break;
    case IDM_CONSTRUCTION: busy([] { rebuild_scene(scene); }); break;
    case IDM_TRANSFORM: busy([] { transform_active_models(scene); }); break;
    // Lasts for one click: the button handler resets the modes before it shifts the focus and does
    // not set this one again.
    case IDM_SHIFT_FOCUS: start_navigation_mode(shell.focus_mode); break;
    case IDM_WALK:
        start_navigation_mode(shell.walk_mode);
        set_menu_text(hwnd, IDM_WALK, "Walking...");
        break;
    // With mini_vr_centred at 0 the first steering step only centres the pointer. walk_mode is set
    // too, so that buttons 1 and 2 walk while the mouse steers.
    case IDM_MINI_VR:
        shell.mini_vr_centred = 0;
        reset_navigation_modes();
        shell.mini_vr_mode = 1;
        shell.walk_mode = 1;
        break;
    case IDM_REDRAW: display_all(scene, 1); break;
    case IDM_VISUAL_BOUND: show_visual_bounds(scene); break;
    case IDM_IMAGE_MESH: draw_image_meshes(scene); break;
    case IDM_WIRE_FRAME: show_wire_frames(scene); break;
    case IDM_COVER_SURFACE: show_covered_surfaces(scene); break;
    case IDM_BODY_COORD: break;
    // Draws the axes once; IDM_WORLD_COORDINATE below is the lasting, saved option.
    case IDM_WORLD_COORD:
        map_scene_to_device(scene);
        draw_world_axes(scene);
        break;
    case IDM_WORLD_COORDINATE:
        toggle_flag(hwnd, shell.world_axes_on, IDM_WORLD_COORDINATE);
        save_option("world_axes_on", shell.world_axes_on);
        break;
    case IDM_BODY_COORDINATE: toggle_model_option(model_option::body_axes); break;
    case IDM_BOUNDING_WIRE_BOX: toggle_model_option(model_option::wire_box); break;
    case IDM_NUMERICAL_COORD: toggle_model_option(model_option::num_labels); break;
    case IDM_SOLID_COORDINATE: toggle_model_option(model_option::solid_coord); break;
    case IDM_HIDE_HIDDEN_LINES: toggle_model_option(model_option::hide_lines); break;
    case IDM_COVERING_SURFACES: toggle_model_option(model_option::cover_surf); break;
    case IDM_SHADED_SURFACES:
        toggle_flag(hwnd, shell.shaded_on, IDM_SHADED_SURFACES);
        save_option("shaded_on", shell.shaded_on);
        break;
    case IDM_HEIGHT_COLOURS:
        toggle_flag(hwnd, shell.height_colours_on, IDM_HEIGHT_COLOURS);
        save_option("height_colours_on", shell.height_colours_on);
        break;
    case IDM_SMOOTH_EDGES:
        toggle_flag(hwnd, shell.smooth_edges_on, IDM_SMOOTH_EDGES);
        save_option("smooth_edges_on", shell.smooth_edges_on);
        break;
    case IDM_BOX_CLIPPING: toggle_box_clipping(hwnd); break;
    case IDM_SOUND:
        toggle_flag(hwnd, shell.sound_on, IDM_SOUND);
        save_option("sound_on", shell.sound_on);
        break;
    // This flag lives in scene but follows the same order, reset first. Releasing button 1 ends
    // the mode.
    case IDM_SCREEN_ZOOM:
        reset_navigation_modes();
        scene.screen_zoom_mode = 1;
        draw_image_meshes(scene);
        break;
    case IDM_TELESCOPE: start_navigation_mode(shell.telescope_mode); break;
    case IDM_OBJECTS: run_dialog(DLG_MESH, mesh_dialog_proc, &dialog_parameter); break;
    case IDM_TRANSFORM_PARAMETERS: run_dialog(DLG_TRANSFORM, transform_dialog_proc, &dialog_parameter); break;
    case IDM_EYE_SCREEN: eye_and_screen(); break;
    case IDM_IMAGE_TRANSF: run_dialog(DLG_IMAGE, image_dialog_proc, &dialog_parameter); break;
    case IDM_HELP_INDEX: send_help(HM_HELP_CONTENTS, 0, 0); break;
    case IDM_GENERAL_HELP: send_help(HM_HELP_CONTENTS, MPFROMSHORT(IDM_GENERAL_HELP), MPFROMSHORT(DLG_ABOUT)); break;
    case IDM_USING_HELP: send_help(HM_DISPLAY_HELP, 0, 0); break;
    case IDM_KEYS_HELP: break;
    // The product information asks for a template the program does not have; it shows
    // the about box's content instead.
    case IDM_PRODUCT_INFO: run_dialog(DLG_ABOUT, about_dialog_proc, nullptr); break;
    default: break;
    }
}
