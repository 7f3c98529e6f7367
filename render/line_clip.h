// Clipping of device segments to the scene's clip box, and the one step every line
// drawer repeats: map two image points, clip when box clipping is on, draw.
// Reads the scene's mapping and clip box; draws only through the drawing surface.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "platform/pm_types.h"

// 1 when segment a1-a2 and segment b1-b2 cross strictly inside both (meeting at an end
// of either is 0); q then receives the crossing point truncated toward zero.
int16_t segment_crossing(POINTL a1, POINTL a2, POINTL b1, POINTL b2, POINTL& q);

// The nearest point of clip_box. A crossing with a clip edge lies on that edge, but the
// single-precision crossing test and the truncation may put it a pixel off.
POINTL snap_into_clip_box(const scene_context& s, POINTL p);

// True when clip_box holds no pixel (left > right or bottom > top, as the default box
// of a window narrower than 40 or lower than 20 pixels is): nothing is visible in it.
bool clip_box_is_empty(const scene_context& s);

// Clips p1-p2 (device pixels) to clip_box in place. `visible` becomes 1 when something
// is to be drawn (both ends then lie on or inside the box), else 0. Returns 1 when an
// end was replaced. With both ends outside the drawn direction may be reversed.
int16_t rect_clip_line(const scene_context& s, POINTL& p1, POINTL& p2, int16_t& visible);

// Clips p1-p2 (device pixels) to clip_box when box_mode is 1; false when nothing of it
// is left to draw.
bool clip_segment_for_drawing(const scene_context& s, POINTL& p1, POINTL& p2);

// Draws p1-p2 (device pixels), clipped to clip_box when box_mode is 1, in the current
// line attributes.
void draw_device_segment(const scene_context& s, POINTL p1, POINTL p2);

// Device segments drawn as draw_device_segment draws them, gathered so that the
// surface draws many in one call. The current position ends as after the last
// segment; anything still gathered is drawn by flush() or at the end of the scope.
class device_segment_batch {
public:
    explicit device_segment_batch(const scene_context& s) : s_(s) {}
    ~device_segment_batch() { flush(); }
    device_segment_batch(const device_segment_batch&) = delete;
    device_segment_batch& operator=(const device_segment_batch&) = delete;

    void add(POINTL p1, POINTL p2) {
        if (!clip_segment_for_drawing(s_, p1, p2)) return;
        ends_[count_++] = p1;
        ends_[count_++] = p2;
        if (count_ == capacity) flush();
    }
    void flush();

private:
    static constexpr int32_t capacity = 512;  // ends, an even number
    const scene_context& s_;
    POINTL ends_[capacity];
    int32_t count_ = 0;
};

// Draws a-b (image points) mapped with image_to_device, clipped to clip_box when
// box_mode is 1, in the current line attributes. Nothing is drawn from an undefined
// mapping.
void draw_segment(const scene_context& s, const pdot& a, const pdot& b);
// The same in the zoomed view (image_to_zoom_device).
void draw_zoomed_segment(const scene_context& s, const pdot& a, const pdot& b);
