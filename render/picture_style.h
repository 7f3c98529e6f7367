// How a picture is drawn beyond the original views: lit surfaces, colours by height
// through a colour map, smooth edges. A plain record; the shell and the headless
// renderer each hold one and pass it to the drawing.
#pragma once

#include "render/colour_maps.h"

enum class colour_source { model, height };

struct picture_style {
    bool shaded = false;                               // covered models lit, exact visibility
    colour_source colours = colour_source::model;      // covered and lit models' colours
    colour_map_kind colour_map = colour_map_kind::viridis;
    bool smooth = false;                               // lines, outlines and text without steps
};

// True when the picture is drawn through the depth buffer rather than in the original
// views: lit surfaces, or colours by height.
inline bool draws_through_depth(const picture_style& st) {
    return st.shaded || st.colours == colour_source::height;
}
