// Which faces of a model's bounding box are turned away from the eye, which corner is
// nearest, and where and with which values the coordinate labels go. Reads the box and
// the observer; writes only the box_view it is given.
#pragma once

#include <cstdint>

#include "model/model.h"

constexpr int label_place_size = 40;

struct box_view {
    int16_t label_count = 0;
    int16_t near_faces[3] = {};
    int16_t back_faces[3] = {};  // slot 0 the x face, slot 1 the y face, slot 2 the z face
    char label_place[3][label_place_size] = {};  // "x_top", "x_bottom", "y_right" or "y_left"
    float label_from[3] = {};
    float label_to[3] = {};
};

// Fills `view` (all but label_count) from the direction of eye `e` seen from the box
// centre, and returns the projected corner nearest the eye (one of box_pcorners).
pdot* analyse_box_view(eye_angles e, model& m, box_view& view);
