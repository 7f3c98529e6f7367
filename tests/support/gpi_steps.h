// Short drawing steps for surface tests: a move, a line and a box on a presentation space.
#pragma once

#include "platform/pm.h"

inline void move_to(HPS ps, LONG x, LONG y) {
    POINTL p{x, y};
    GpiSetCurrentPosition(ps, &p);
}

inline void line(HPS ps, LONG x0, LONG y0, LONG x1, LONG y1) {
    move_to(ps, x0, y0);
    POINTL p{x1, y1};
    GpiLine(ps, &p);
}

inline void box(HPS ps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1) {
    move_to(ps, x0, y0);
    POINTL p{x1, y1};
    GpiBox(ps, control, &p, 0, 0);
}
