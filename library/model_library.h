// Operations over the two model sets that the menu commands and the mouse run:
// choosing a demo model, selection, option toggles, the redraws and the Transform command.
// Every loop visits demo slots 0..6, then ASCII slots 0..29.
#pragma once

#include <cstdint>

#include "model/model.h"

enum class model_option { hide_lines, cover_surf, body_axes, wire_box, solid_coord, num_labels, cut };

// The demo model of slot `param.index`: its dialog sequence the first time, then
// construction; shown alone and not active.
void select_demo_model(scene_context& sc, const DLGPARAM& param);
// Every model in use becomes active.
void select_all_models();
// Toggles `active` of the models whose image mesh holds the device point (x, y).
void pick_models_at(scene_context& sc, LONG x, LONG y);
// Toggles one display option of every active model; nothing is redrawn.
void toggle_model_option(model_option option);
// The image mesh of every model in use, over the current picture.
void draw_image_meshes(scene_context& sc);
// Reprojects and redraws every model in use (the "Construction" command).
void rebuild_scene(scene_context& sc);
// Redraws every model in use from its last projection, with its body axes, then the
// world axes; with report_empty 1 an empty scene shows "No model is initialized.".
// With 0 it is the redraw that ends every navigation step.
void display_all(scene_context& sc, int report_empty);
void show_wire_frames(scene_context& sc);
void show_covered_surfaces(scene_context& sc);
void show_visual_bounds(scene_context& sc);
// Copies the transformation request into every active model and reprojects it.
void transform_active_models(scene_context& sc);
// A modal message box with an empty title, owned by the client: query icon.
void show_query_message(const char* text);
