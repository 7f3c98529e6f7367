/*
 * Runs the caller's drawing on a fresh page and returns its text.
 */
#include "platform/picture_files.h"
#include "platform/svg/svg_surface.h"

std::string draw_svg_document(int width, int height, const std::function<void(drawing_surface& page)>& draw) {
    svg_surface page(width, height);
    draw(page);
    return page.document();
}
