// The ASCII input loop on arbitrary bytes. The scene already holds a demo model and
// an ASCII model in slot 3; every input is read as a whole file into that scene, and
// neither earlier model may change, whatever the file holds. Every model the input
// added must have the arrays of its grid; a slot the input left empty holds nothing.
// What the input added is released again, so inputs do not see each other.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/ascii_format.h"
#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/null_window_system.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

constexpr int demo_slot = 2;       // the sphere
constexpr int preloaded_slot = 3;  // an ASCII model read before any input

const char preloaded_file[] =
    "id: 3\nName: kept\nColor: Yellow\n3 3\n"
    "0 0 0\n0 1 0\n0 2 0\n1 0 0\n1 1 0.5\n1 2 0\n2 0 0\n2 1 0\n2 2 0\n"
    "Coordinate:\n0 0 0\n1 0 0\n0 0 0\n0 1 0\n0 0 0\n0 0 1\nend\n";

struct kept_model {
    int slot = 0;
    bool is_demo = false;
    int32_t nu = 0, nv = 0;
    std::string name;
    std::vector<dot> dots;
};

model& slot_of(const kept_model& k) { return k.is_demo ? demo_models[k.slot] : ascii_models[k.slot]; }

[[noreturn]] void fault(const char* what, int slot) {
    std::fprintf(stderr, "ascii input fuzz: %s (ASCII slot %d)\n", what, slot);
    std::abort();
}

kept_model snapshot(int slot, bool is_demo) {
    kept_model k;
    k.slot = slot;
    k.is_demo = is_demo;
    const body& b = first_body(slot_of(k));
    k.nu = b.nu;
    k.nv = b.nv;
    k.name = b.name;
    k.dots.assign(b.dots.begin(), b.dots.end());
    return k;
}

bool same_coordinates(const dot& a, const dot& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

void check_untouched(const kept_model& k) {
    const model& m = slot_of(k);
    const body& b = first_body(m);
    const int slot = k.is_demo ? -1 - k.slot : k.slot;
    if (m.in_use != 1) fault("an earlier model is no longer in use", slot);
    if (b.nu != k.nu || b.nv != k.nv) fault("an earlier model's grid size changed", slot);
    if (k.name != b.name) fault("an earlier model's name changed", slot);
    if (static_cast<size_t>(b.dots.size()) != k.dots.size()) fault("an earlier model's dots were replaced", slot);
    for (size_t i = 0; i < k.dots.size(); ++i)
        if (!same_coordinates(b.dots.begin()[i], k.dots[i])) fault("an earlier model's dots changed", slot);
}

// Every model in use has the arrays of its grid; every empty slot holds none.
void check_slots() {
    for (int s = 0; s < ascii_slot_count; ++s) {
        const model& m = ascii_models[s];
        const body& b = first_body(m);
        const body_proj& p = first_proj(m);
        if (m.in_use == 0) {
            if (!b.dots.empty() || !p.pdots.empty() || !p.lines.empty()) fault("an empty slot keeps arrays", s);
            continue;
        }
        if (m.in_use != 1) fault("in_use is neither 0 nor 1", s);
        if (b.nu < 1 || b.nv < 1) fault("a model in use has a degenerate grid", s);
        const int64_t n_dots = int64_t{b.nu + 1} * (b.nv + 1);
        const int64_t n_lines = 3 * int64_t{b.nu} * b.nv + b.nu + b.nv;
        if (b.dots.size() != n_dots || p.pdots.size() != n_dots || p.n_dots != n_dots)
            fault("a model in use lacks the dots of its grid", s);
        if (p.lines.size() != n_lines || p.n_lines != n_lines) fault("a model in use lacks the lines of its grid", s);
        if (std::strlen(b.name) > ascii_name_limit) fault("a name overran its limit", s);
    }
}

null_window_system the_window_system;
std::vector<kept_model> earlier_models;

void build_demo_model() {
    model& m = demo_models[demo_slot];
    m.patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[demo_slot]};
    first_body(m).nu = 4;
    first_body(m).nv = 3;
    first_proj(m).colour = demo_colours[demo_slot];
    construct_model(demo_slot);
    reproject_model(m, reprojection::full);
}

void load_preloaded_model() {
    text_stream in{preloaded_file, 0};
    std::string reason;
    if (!read_ascii_blocks(in, &reason) || ascii_models[preloaded_slot].in_use != 1) {
        std::fprintf(stderr, "ascii input fuzz: the preloaded model does not load: %s\n", reason.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_window_system(&the_window_system);
    init_models();
    set_default_observer();
    setup_world_axes();
    build_demo_model();
    load_preloaded_model();
    earlier_models = {snapshot(demo_slot, true), snapshot(preloaded_slot, false)};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    text_stream in{std::string_view(reinterpret_cast<const char*>(data), size), 0};
    std::string reason;
    const bool read = read_ascii_blocks(in, &reason);
    if (!read && reason.empty()) fault("a failed input gives no reason", -1);
    if (in.pos > size) fault("the reader ran past the end of the text", -1);

    for (const kept_model& k : earlier_models) check_untouched(k);
    check_slots();

    for (int s = 0; s < ascii_slot_count; ++s)
        if (s != preloaded_slot && ascii_models[s].in_use == 1) release_model(ascii_models[s]);
    return 0;
}
