// Drawing costs of the raster surface on a 1600 x 1000 picture: small outlined cells as
// the covered view draws them, and short solid, dotted and inverted lines. Each comes
// scattered at random over the picture (every figure on cold memory) and in drawing
// order (neighbours one after another, as a mesh is drawn).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/pm.h"
#include "platform/raster/raster_surface.h"

namespace {

constexpr int picture_width = 1600;
constexpr int picture_height = 1000;

struct lcg {
    uint32_t state = 2463534242u;
    int next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
};

enum placement { scattered = 0, in_drawing_order = 1 };

struct quad {
    POINTL start;
    POINTL rest[3];
};

// Cells 1 to 4 pixels across: anywhere, or row after row like the cells of a mesh.
std::vector<quad> make_quads(size_t count, placement where) {
    lcg r;
    std::vector<quad> out(count);
    LONG row_x = 0, row_y = 0;
    for (quad& q : out) {
        const LONG w = 1 + r.next(4), h = 1 + r.next(4);
        LONG x = r.next(picture_width - 4), y = r.next(picture_height - 4);
        if (where == in_drawing_order) {
            if (row_x + w >= picture_width) {
                row_x = 0;
                row_y = (row_y + 3) % (picture_height - 4);
            }
            x = row_x;
            y = row_y;
            row_x += w;
        }
        q.start = {x, y};
        q.rest[0] = {x + w, y + r.next(2)};
        q.rest[1] = {x + w - r.next(2), y + h};
        q.rest[2] = {x + r.next(2), y + h - r.next(2)};
    }
    return out;
}

struct segment {
    POINTL from, to;
};

// Lines of 3 to 20 pixels in any direction: anywhere, or each starting where the last
// one ended, like the lines of a wire frame.
std::vector<segment> make_lines(size_t count, placement where) {
    lcg r;
    std::vector<segment> out(count);
    POINTL end{picture_width / 2, picture_height / 2};
    for (segment& s : out) {
        LONG x = 20 + r.next(picture_width - 40), y = 20 + r.next(picture_height - 40);
        if (where == in_drawing_order && end.x >= 20 && end.x < picture_width - 20 && end.y >= 20 &&
            end.y < picture_height - 20) {
            x = end.x;
            y = end.y;
        }
        const LONG length = 3 + r.next(18);
        LONG dx = r.next(2 * length + 1) - length, dy = r.next(2 * length + 1) - length;
        if (dx == 0 && dy == 0) dx = length;
        // Stretch the longer axis to the chosen length.
        if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy))
            dx = dx < 0 ? -length : length;
        else
            dy = dy < 0 ? -length : length;
        s.from = {x, y};
        s.to = {x + dx, y + dy};
        end = s.to;
    }
    return out;
}

// Seconds per item, which the report prints with its SI prefix ("72.4ns").
void per_item(benchmark::State& state, size_t items) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void outlined_quads(benchmark::State& state) {
    const std::vector<quad> quads = make_quads(1000000, static_cast<placement>(state.range(0)));
    raster_surface surface(picture_width, picture_height);
    HPS ps = &surface;
    GpiSetColor(ps, CLR_DARKGRAY);
    AREABUNDLE area;
    area.lColor = CLR_CYAN;
    GpiSetAttrs(ps, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
    for (auto _ : state) {
        for (const quad& q : quads) {
            POLYGON p{3, const_cast<POINTL*>(q.rest)};
            GpiSetCurrentPosition(ps, &q.start);
            GpiPolygons(ps, 1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
        }
        benchmark::DoNotOptimize(surface.pixels());
    }
    per_item(state, quads.size());
}
BENCHMARK(outlined_quads)->ArgName("ordered")->Arg(scattered)->Arg(in_drawing_order)->Unit(benchmark::kMillisecond);

void short_lines(benchmark::State& state) {
    const std::vector<segment> lines = make_lines(2000000, static_cast<placement>(state.range(2)));
    raster_surface surface(picture_width, picture_height);
    HPS ps = &surface;
    GpiSetColor(ps, CLR_BLUE);
    GpiSetMix(ps, static_cast<LONG>(state.range(0)));
    GpiSetLineType(ps, static_cast<LONG>(state.range(1)));
    for (auto _ : state) {
        for (const segment& s : lines) {
            GpiSetCurrentPosition(ps, &s.from);
            GpiLine(ps, &s.to);
        }
        benchmark::DoNotOptimize(surface.pixels());
    }
    per_item(state, lines.size());
}
BENCHMARK(short_lines)
    ->ArgNames({"mix", "type", "ordered"})
    ->Args({FM_OVERPAINT, LINETYPE_DEFAULT, scattered})
    ->Args({FM_INVERT, LINETYPE_DEFAULT, scattered})
    ->Args({FM_OVERPAINT, LINETYPE_DEFAULT, in_drawing_order})
    ->Args({FM_INVERT, LINETYPE_DEFAULT, in_drawing_order})
    ->Args({FM_OVERPAINT, LINETYPE_ALTERNATE, in_drawing_order})
    ->Unit(benchmark::kMillisecond);

// The cleared picture of every redraw.
void clear_picture(benchmark::State& state) {
    raster_surface surface(picture_width, picture_height);
    HPS ps = &surface;
    GpiSetColor(ps, CLR_BLACK);
    for (auto _ : state) {
        POINTL origin{0, 0}, corner{picture_width, picture_height};
        GpiSetCurrentPosition(ps, &origin);
        GpiBox(ps, DRO_FILL, &corner, 0, 0);
        benchmark::DoNotOptimize(surface.pixels());
    }
}
BENCHMARK(clear_picture)->Unit(benchmark::kMicrosecond);

}  // namespace
