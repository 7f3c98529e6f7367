// The lit view as orbalind-render draws it from model files, against a reference that
// traces rays through the same spheres: which sphere each pixel shows, where the two
// meet, how the light falls off, and what the surfaces hide of the box.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

namespace fs = std::filesystem;

constexpr int width = 640, height = 480;
constexpr float radius = 10.0f;

struct v3 {
    double x = 0, y = 0, z = 0;
};
v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
v3 operator*(double k, v3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot3(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(v3 a) { return std::sqrt(dot3(a, a)); }

// A sphere as a model file block: pole along y, nu intervals from pole to pole, nv round.
std::string sphere_block(int id, const char* colour, v3 centre, int nu, int nv) {
    std::string text = "id:   " + std::to_string(id) + "\nName: sphere" + std::to_string(id) + "\nColor: " + colour +
                       "\n" + std::to_string(nu + 1) + " " + std::to_string(nv + 1) + "\n";
    char line[128];
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            const double u = M_PI * i / nu, v = 2 * M_PI * j / nv;
            std::snprintf(line, sizeof line, "  %.6f %.6f %.6f\n", centre.x + radius * std::sin(u) * std::cos(v),
                          centre.y + radius * std::cos(u), centre.z + radius * std::sin(u) * std::sin(v));
            text += line;
        }
    text += "Coordinate:\n";
    for (int a = 0; a < 3; ++a) {
        std::snprintf(line, sizeof line, "  %.6f %.6f %.6f\n  %.6f %.6f %.6f\n", centre.x, centre.y, centre.z,
                      centre.x + (a == 0), centre.y + (a == 1), centre.z + (a == 2));
        text += line;
    }
    return text + "END\n";
}

std::vector<uint32_t> read_png(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (image.width != width || image.height != height ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

// The picture orbalind-render draws of `blocks` (one file each) with `options`.
std::vector<uint32_t> render(const std::string& name, const std::vector<std::string>& blocks,
                             const std::string& options) {
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / ("shaded_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string command = std::string("'") + ORBALIND_RENDER + "'";
    for (size_t k = 0; k < blocks.size(); ++k) {
        const fs::path file = folder / ("model" + std::to_string(k) + ".dat");
        std::ofstream(file) << blocks[k];
        command += " --input '" + file.string() + "'";
    }
    const fs::path out = folder / (name + ".png");
    command += " --size " + std::to_string(width) + "x" + std::to_string(height) + " " + options + " -o '" +
               out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return read_png(out);
}

// The renderer's default observer, for mapping world points to pixels and tracing rays.
class shaded_view_test : public ::testing::Test {
protected:
    void SetUp() override { observe(default_phi_degrees); }
    // The default observer turned to `phi` degrees; the renderer's option for it.
    std::string observe(float phi) {
        set_observer(default_view_angle_degrees, phi, default_theta_degrees, default_screen_dist);
        const vec3 e = eye_position(eye, view_state.screen_dist);
        eye_at = {e.x, e.y, e.z};
        scale = std::trunc(std::min(width / 2, height / 2) / view_half_width);
        char text[64];
        std::snprintf(text, sizeof text, "--eye %g,%g,%g,%g", default_view_angle_degrees, phi,
                      default_theta_degrees, default_screen_dist);
        return text;
    }
    void TearDown() override { reset_scene_state(); }

    // Device pixel (x, y upwards) of a world point, as the renderer maps it.
    void pixel_of(v3 p, int& x, int& y) const {
        axis_segment seg;
        seg.origin[0] = float(p.x), seg.origin[1] = float(p.y), seg.origin[2] = float(p.z);
        pdot a, b;
        project_segment(eye, view_state.screen_dist, seg, &a, &b);
        x = int(float(scale) * a.img_x + float(width / 2));
        y = int(float(scale) * a.img_y + float(height / 2));
    }
    uint32_t at(const std::vector<uint32_t>& picture, int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return picture[size_t(height - 1 - y) * width + size_t(x)];
    }
    // Distance along the ray from the eye towards `to` at which it enters the sphere; -1
    // when it misses.
    double entry(v3 to, v3 centre) const {
        const v3 d = (1.0 / norm(to - eye_at)) * (to - eye_at);
        const v3 oc = eye_at - centre;
        const double b = dot3(oc, d), c = dot3(oc, oc) - radius * radius;
        const double disc = b * b - c;
        return disc < 0 ? -1 : -b - std::sqrt(disc);
    }
    // How near the ray to `to` passes the sphere's centre.
    double closest_approach(v3 to, v3 centre) const {
        const v3 d = (1.0 / norm(to - eye_at)) * (to - eye_at);
        const v3 oc = centre - eye_at;
        return norm(oc - dot3(oc, d) * d);
    }

    void expect_nearer_sphere_shown(const std::string& edges);
    void expect_curve_where_rays_meet(const std::string& edges);

    v3 eye_at;
    double scale = 0;
};

int red_of(uint32_t p) { return int((p >> 16) & 0xFF); }
int blue_of(uint32_t p) { return int(p & 0xFF); }
bool reddish(uint32_t p) { return red_of(p) > blue_of(p) + 20; }
bool bluish(uint32_t p) { return blue_of(p) > red_of(p) + 20; }

const v3 red_centre{0, 0, 0}, blue_centre{8, 0, 0};

// Seen from the side, so that both spheres and their intersection are in sight.
constexpr float side_phi = 100.0f;

// Stepped, and with smooth edges, which may share only the pixels at the outlines and
// along the intersection curve.
const char* const edge_options[] = {"", " --smooth"};

TEST_F(shaded_view_test, each_pixel_shows_the_nearer_of_two_intersecting_spheres) {
    for (const char* edges : edge_options) {
        SCOPED_TRACE(edges);
        expect_nearer_sphere_shown(edges);
        if (HasFailure()) return;
    }
}

void shaded_view_test::expect_nearer_sphere_shown(const std::string& edges) {
    const std::string eye_option = observe(side_phi);
    const std::vector<uint32_t> picture =
        render("spheres", {sphere_block(0, "Red", red_centre, 60, 120), sphere_block(1, "Blue", blue_centre, 60, 120)},
               "--view shaded --no-body-axes --no-world-axes " + eye_option + edges);
    ASSERT_FALSE(picture.empty());
    const v3 centres[2] = {red_centre, blue_centre};
    int checked = 0;
    for (int s = 0; s < 2; ++s) {
        const v3 c = centres[s], other = centres[1 - s];
        for (int i = 1; i < 100; ++i)
            for (int j = 0; j < 200; ++j) {
                const double u = M_PI * i / 100, v = 2 * M_PI * j / 200;
                const v3 n{std::sin(u) * std::cos(v), std::cos(u), std::sin(u) * std::sin(v)};
                const v3 p = c + radius * n;
                const double to_eye = norm(eye_at - p);
                // Front side only, away from the outlines and from the other sphere's surface,
                // where a pixel's worth of rounding could give either answer.
                if (dot3(n, eye_at - p) / to_eye < 0.3) continue;
                if (std::fabs(norm(p - other) - radius) < 0.8) continue;
                if (std::fabs(closest_approach(p, other) - radius) < 0.8) continue;
                const double e = entry(p, other);
                const bool hidden = norm(p - other) > radius && e > 0 && e < to_eye;
                const bool inside_other = norm(p - other) < radius;
                if (inside_other) continue;  // not on the outside of the pair
                int x, y;
                pixel_of(p, x, y);
                const bool red_expected = (s == 0) != hidden;
                const uint32_t px = at(picture, x, y);
                EXPECT_TRUE(red_expected ? reddish(px) : bluish(px))
                    << "sphere " << s << " point (" << p.x << "," << p.y << "," << p.z << ") pixel " << x << ","
                    << y << " " << std::hex << px;
                ++checked;
                if (HasFailure()) return;
            }
    }
    EXPECT_GT(checked, 5000);
}

TEST_F(shaded_view_test, intersection_curve_lies_where_the_rays_meet_both_spheres) {
    for (const char* edges : edge_options) {
        SCOPED_TRACE(edges);
        expect_curve_where_rays_meet(edges);
        if (HasFailure()) return;
    }
}

void shaded_view_test::expect_curve_where_rays_meet(const std::string& edges) {
    const std::string eye_option = observe(side_phi);
    const std::vector<uint32_t> picture =
        render("curve", {sphere_block(0, "Red", red_centre, 60, 120), sphere_block(1, "Blue", blue_centre, 60, 120)},
               "--view shaded --no-body-axes --no-world-axes " + eye_option + edges);
    ASSERT_FALSE(picture.empty());
    // The spheres meet in the circle x = 4 of radius sqrt(84).
    const double r = std::sqrt(radius * radius - 16.0);
    int seen = 0;
    for (int k = 0; k < 720; ++k) {
        const double a = 2 * M_PI * k / 720;
        const v3 q{4, r * std::cos(a), r * std::sin(a)};
        const double to_eye = norm(eye_at - q);
        bool visible = true;
        for (v3 c : {red_centre, blue_centre}) {
            const double e = entry(q, c);
            if (e > 0 && e < to_eye - 1e-3) visible = false;
            const v3 n = (1.0 / radius) * (q - c);
            if (dot3(n, eye_at - q) / to_eye < 0.2) visible = false;  // grazing: too thin to tell
        }
        if (!visible) continue;
        int x, y;
        pixel_of(q, x, y);
        bool red = false, blue = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                red = red || reddish(at(picture, x + dx, y + dy));
                blue = blue || bluish(at(picture, x + dx, y + dy));
            }
        EXPECT_TRUE(red && blue) << "curve point " << k << " at pixel " << x << "," << y;
        ++seen;
        if (HasFailure()) return;
    }
    EXPECT_GT(seen, 100);
}

uint32_t brightness(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); }

TEST_F(shaded_view_test, sphere_is_brightest_at_its_nearest_point_and_darkens_to_its_outline) {
    const std::vector<uint32_t> picture = render("light", {sphere_block(0, "Red", red_centre, 60, 120)},
                                                 "--view shaded --no-body-axes --no-world-axes");
    ASSERT_FALSE(picture.empty());
    const v3 nearest = red_centre + (radius / norm(eye_at - red_centre)) * (eye_at - red_centre);
    int nx, ny;
    pixel_of(nearest, nx, ny);
    int bx = 0, by = 0;
    uint32_t best = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (brightness(at(picture, x, y)) > best) {
                best = brightness(at(picture, x, y));
                bx = x, by = y;
            }
    EXPECT_LE(std::hypot(bx - nx, by - ny), 3.0) << "brightest " << bx << "," << by << " nearest " << nx << "," << ny;
    // Outwards in 16 directions, up to the black background: never brighter by more than
    // the rounding of the interpolation (a few levels of the three channels together).
    for (int d = 0; d < 16; ++d) {
        const double a = 2 * M_PI * d / 16;
        uint32_t previous = brightness(at(picture, nx, ny));
        int steps = 0;
        for (double t = 1;; t += 1) {
            const int x = nx + int(std::lround(t * std::cos(a))), y = ny + int(std::lround(t * std::sin(a)));
            const uint32_t b = brightness(at(picture, x, y));
            if (b == 0) break;
            EXPECT_LE(b, previous + 6) << "direction " << d << " step " << t;
            previous = std::min(previous, b);
            ++steps;
        }
        EXPECT_GT(steps, 40) << "direction " << d;
        if (HasFailure()) return;
    }
}

TEST_F(shaded_view_test, smooth_edges_shade_the_outline_of_a_sphere_and_leave_the_rest_of_it_alone) {
    const std::string block = sphere_block(0, "Red", red_centre, 60, 120);
    const std::string options = "--view shaded --no-body-axes --no-world-axes";
    const std::vector<uint32_t> stepped = render("outline_stepped", {block}, options);
    const std::vector<uint32_t> smooth = render("outline_smooth", {block}, options + " --smooth");
    ASSERT_FALSE(stepped.empty());
    ASSERT_FALSE(smooth.empty());
    // The stepped outline: surface pixels beside the background and background pixels
    // beside the surface. Smooth edges change no pixel a whole pixel away from it.
    auto background = [&](int x, int y) { return at(stepped, x, y) == 0xFF000000u; };
    auto on_outline = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (background(x + dx, y + dy) != background(x, y)) return true;
        return false;
    };
    // The lit sphere is darkest at its rim; a pixel darker still than any of the stepped
    // picture's surface pixels holds a share of the background.
    int darkest = 255;
    for (uint32_t p : stepped)
        if (p != 0xFF000000u) darkest = std::min(darkest, red_of(p));
    int outline = 0, shaded = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const uint32_t p = at(smooth, x, y);
            if (!on_outline(x, y)) {
                EXPECT_EQ(p, at(stepped, x, y)) << x << "," << y;
                if (HasFailure()) return;
                continue;
            }
            ++outline;
            shaded += red_of(p) > 0 && red_of(p) < darkest;
        }
    EXPECT_GT(outline, 400);
    EXPECT_GT(shaded, outline / 8) << shaded << " of " << outline;
}

TEST_F(shaded_view_test, surface_covering_itself_shows_its_front_side_only) {
    // The demo sphere is traced twice, the second time with its normals turned inwards:
    // its picture must be the one of the sphere traced once on the same points, not
    // stripes of its darker back side wherever the two layers' planar triangles cross.
    const std::string options = " --view shaded --no-body-axes --no-world-axes";
    const std::vector<uint32_t> once =
        render("once", {}, "--model 3 --region 0,3.142,-3.142,3.142 --grid 40,80" + options);
    const std::vector<uint32_t> twice = render("twice", {}, "--model 3 --grid 80,80" + options);
    ASSERT_FALSE(once.empty());
    ASSERT_FALSE(twice.empty());
    int surface = 0, darker = 0;
    for (size_t k = 0; k < once.size(); ++k) {
        if (brightness(once[k]) == 0) continue;
        ++surface;
        // The back side is lit at about four fifths; rounding moves a level or two.
        if (brightness(twice[k]) + 12 < brightness(once[k])) ++darker;
    }
    EXPECT_GT(surface, 3000);
    EXPECT_LT(darker, surface / 200) << darker << " of " << surface << " pixels show the back side";
}

// Pixels well inside a lit surface (every pixel within 4 of them lit) that are darker
// than 0.8 of the brightest pixel within 2 of them: the marks of its grid lines.
int grid_line_marks(const std::vector<uint32_t>& picture) {
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && brightness(picture[size_t(y) * width + size_t(x)]) > 30;
    };
    int marks = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = true;
            uint32_t best = 0;
            for (int dy = -4; dy <= 4 && inside; ++dy)
                for (int dx = -4; dx <= 4 && inside; ++dx) {
                    inside = lit(x + dx, y + dy);
                    if (inside && std::abs(dx) <= 2 && std::abs(dy) <= 2)
                        best = std::max(best, brightness(picture[size_t(y + dy) * width + size_t(x + dx)]));
                }
            if (inside && 5 * brightness(picture[size_t(y) * width + size_t(x)]) < 4 * best) ++marks;
        }
    return marks;
}

// Grid lines come in as the cells grow: none on cells under 6 pixels, faint on cells
// just over, in the full darker shade on large ones; never in sudden dark patches.
TEST_F(shaded_view_test, grid_lines_of_a_lit_surface_grow_darker_with_its_cells) {
    const std::string options = " --view shaded --no-world-axes --no-body-axes";
    struct grid_case {
        int grid;  // the demo sphere's intervals each way
        int fewest, most;
    };
    // At 640 x 480 the sphere is about 100 pixels across: grid 12 makes cells of 15 to 30
    // pixels, grid 48 cells of 6 to 8 where they are widest, grid 64 none of 6.
    const grid_case cases[] = {{12, 300, 5000}, {48, 0, 100}, {64, 0, 0}};
    for (const grid_case& c : cases) {
        const std::vector<uint32_t> picture =
            render("grid" + std::to_string(c.grid), {}, "--model 3 --grid " + std::to_string(c.grid) + "," +
                                                             std::to_string(c.grid) + options);
        ASSERT_FALSE(picture.empty());
        const int marks = grid_line_marks(picture);
        EXPECT_GE(marks, c.fewest) << "grid " << c.grid;
        EXPECT_LE(marks, c.most) << "grid " << c.grid;
    }
}

TEST_F(shaded_view_test, box_edges_behind_the_surface_are_hidden_only_in_the_shaded_view) {
    // A coarse mesh, so that the wire frame leaves the box edges behind it mostly bare.
    const std::string block = sphere_block(0, "Red", red_centre, 8, 16);
    const std::vector<uint32_t> shaded = render("box_shaded", {block}, "--view shaded --box wire --no-body-axes --no-world-axes");
    const std::vector<uint32_t> wire = render("box_wire", {block}, "--view wire --box wire --no-body-axes --no-world-axes");
    ASSERT_FALSE(shaded.empty());
    ASSERT_FALSE(wire.empty());
    // The box corner farthest from the eye and its three edges; the box lies 4 % of the
    // extent beyond the sphere on each side.
    const double b = radius * 1.08;
    const v3 far{eye_at.x > 0 ? -b : b, eye_at.y > 0 ? -b : b, eye_at.z > 0 ? -b : b};
    constexpr uint32_t box_grey = 0xFF808080;
    // The three front edges, which cross the back ones in the picture.
    const v3 near{-far.x, -far.y, -far.z};
    int nx, ny;
    pixel_of(near, nx, ny);
    auto near_front_edge = [&](int x, int y) {
        for (int axis = 0; axis < 3; ++axis) {
            v3 to = near;
            (axis == 0 ? to.x : axis == 1 ? to.y : to.z) *= -1;
            int tx, ty;
            pixel_of(to, tx, ty);
            const double dx = tx - nx, dy = ty - ny;
            const double t = std::clamp(((x - nx) * dx + (y - ny) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(x - (nx + t * dx), y - (ny + t * dy)) < 3.0) return true;
        }
        return false;
    };
    int behind = 0, shown_in_wire = 0;
    for (int axis = 0; axis < 3; ++axis) {
        v3 to = far;
        (axis == 0 ? to.x : axis == 1 ? to.y : to.z) *= -1;
        for (int k = 1; k < 200; ++k) {
            const v3 p = far + (k / 200.0) * (to - far);
            if (closest_approach(p, red_centre) > radius - 1.5) continue;  // not well behind the sphere
            ++behind;
            int x, y;
            pixel_of(p, x, y);
            if (near_front_edge(x, y)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(at(shaded, x + dx, y + dy), box_grey) << x << "," << y;
            shown_in_wire += at(wire, x, y) == box_grey;
        }
    }
    EXPECT_GT(behind, 50);
    EXPECT_GT(shown_in_wire, behind / 2);
}

}  // namespace

namespace {

TEST(shaded_svg, lit_surfaces_become_flat_triangles_in_many_exact_colours) {
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / "shaded_svg";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder / "sphere.svg";
    const std::string command = std::string("'") + ORBALIND_RENDER + "' --model 3 --view shaded --size 320x240 -o '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> fills;
    for (size_t at = text.find("fill=\"#"); at != std::string::npos; at = text.find("fill=\"#", at + 1))
        fills.insert(text.substr(at + 6, 7));
    // The sphere's light in many shades of its own colour, not the sixteen of the indexes.
    EXPECT_GT(fills.size(), 40u);
}

}  // namespace
