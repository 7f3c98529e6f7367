// The scene session: starting a scene, sizing it to a surface and drawing it, written
// once for the window procedure, the headless renderer and Save Picture. Writes the
// process-wide scene records (model sets, observer, `scene`, shell flags); draws only
// into the presentation space it is given.
#pragma once

#include <functional>

#include "model/model.h"
#include "render/scene_drawing.h"

// Every scene record at its start-up value, the model slots' records, the shell flags
// and the pointers, as a new window begins. The presentation space is the caller's to
// attach afterwards (`scene.hps`).
void start_scene();

// The window size in pixels: centre and the default clip box follow it.
void size_scene(scene_context& sc, int16_t width, int16_t height);

// Default clip box of `scene`: left 0, right window_cx - 40, bottom 20, top window_cy.
void reset_clip_box();

// Registers the label font, local identifier 1, on presentation space `ps`: an outline,
// transformable font of this face, code page 850.
void create_label_font(HPS ps, const char* face);

// Computes the scene's device mapping from the observer's image half-width, for
// drawers called outside draw_scene; draw_scene does this itself, once per pass.
void map_scene_to_device(scene_context& sc);

// How the models of a drawing pass are drawn; new views are added here.
enum class scene_view {
    as_chosen,  // each model as its options choose
    wire,       // every model as a wire frame (Show Wire Frames)
    covered,    // every model with covered surfaces (Show Covered Surfaces)
    contour,    // as chosen, with the visual-bound contour lines (Show Visual Bounds)
};

// Which models a drawing pass draws.
enum class scene_models { in_use, active };

struct scene_pass {
    scene_view view = scene_view::as_chosen;
    scene_models models = scene_models::in_use;
    // Called once the picture is cleared, before the first model (markers under them).
    std::function<void()> before_models;
    // Called for each model drawn, before it is drawn (reprojection, a dialog).
    std::function<void(model&)> before_model;
    // Called after the last model, before the world axes (markers over the models).
    std::function<void()> after_models;
};

// One drawing pass into presentation space `ps` (the scene's own or any other of the
// scene's size): the cleared picture, every chosen model in slot order, demo slots
// first, with its body axes when on, then the world axes when on. Returns the number
// of models drawn. The device mapping is computed once, before anything is drawn, and
// is the scene's afterwards; the drawers only read the scene. The lit view keeps its
// storage between pictures in `sc.lit_storage`.
int draw_scene(scene_context& sc, HPS ps, const scene_pass& pass);
