// The program icon (resource 1): a small wire-frame orb, as pixels. Data only.
#pragma once

#include <cstdint>
#include <vector>

struct icon_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The program icon, 32 x 32.
const icon_image& program_icon();
