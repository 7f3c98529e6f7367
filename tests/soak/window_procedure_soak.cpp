// A long seeded random run of the real window procedure on the scripted fake: every
// menu command, dialogs answered with valid and invalid entries, ASCII files loaded
// and saved, button presses, moves and releases anywhere in and outside the window,
// Esc, resizes down to 0 x 0, and Exit followed by a fresh start. After every message
// the modes, check marks, capture and model arrays must be consistent; the raster
// surface is the fake's, so a write outside it is caught by the address sanitizer.
//
//   ORBALIND_SOAK_SEED      the seed (default 1); a failure names it for the replay
//   ORBALIND_SOAK_MESSAGES  messages to send (default 100000)
//
// Sections: settings; model files; the soak window system (dialog and file answers);
// invariants; the message generator; the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fake_window_system.h"
#include "model/model.h"
#include "platform/pm.h"
#include "resources/resources.h"
#include "shell/commands.h"
#include "shell/direct_manipulation.h"
#include "shell/program.h"
#include "shell/shell_flags.h"

namespace fs = std::filesystem;

namespace {

// ---- Settings ------------------------------------------------------------

uint32_t setting(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// Resident sizes of this process in kB, from /proc/self/status.
struct memory_use {
    long peak_kb = -1;
    long now_kb = -1;
};

memory_use current_memory_use() {
    memory_use m;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") status >> m.peak_kb;
        if (key == "VmRSS:") status >> m.now_kb;
    }
    return m;
}

class random_source {
public:
    explicit random_source(uint32_t seed) : engine_(seed) {}
    // 0 <= value < n
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
    int between(int low, int high) { return low + static_cast<int>(below(static_cast<uint32_t>(high - low + 1))); }
    bool chance(uint32_t percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(static_cast<uint32_t>(items.size()))];
    }

private:
    std::mt19937 engine_;
};

// ---- Model files -----------------------------------------------------------

const std::vector<std::string> colour_words = {"Green", "Brown", "Cyan", "Red", "Blue", "Yellow", "Mauve", "white"};

// One block of a model file: a grid of points_u x points_v with a gentle bump.
std::string model_block(random_source& rng, int id, int points_u, int points_v, double size) {
    std::string s = "id:   " + std::to_string(id) + "\nName: soak" + std::to_string(id) + "\nColor: " +
                    rng.pick(colour_words) + "\n" + std::to_string(points_u) + " " + std::to_string(points_v) + "\n";
    const double lift = rng.between(-20, 20) / 10.0;
    char line[128];
    for (int i = 0; i < points_u; ++i)
        for (int j = 0; j < points_v; ++j) {
            std::snprintf(line, sizeof line, "%10f %10f %10f\n", size * i, size * j, lift * (i * j % 3));
            s += line;
        }
    s += "Coordinate:\n";
    const char* frame[6] = {"0 0 0", "1 0 0", "0 0 0", "0 1 0", "0 0 0", "0 0 1"};
    for (const char* row : frame) s += std::string(row) + "\n";
    return s;
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Files the ASCII Input command is offered: single and multi-block files for slots
// all over 0..29, malformed ones, and a name that does not exist.
std::vector<std::string> make_model_files(random_source& rng, const fs::path& folder) {
    std::vector<std::string> paths;
    auto add = [&](const std::string& name, const std::string& text) {
        write_text(folder / name, text);
        paths.push_back((folder / name).string());
    };
    // A file of one block for every slot, so that all thirty can fill.
    for (int slot = 0; slot < ascii_slot_count; ++slot)
        add("slot_" + std::to_string(slot) + ".dat",
            model_block(rng, slot, rng.between(3, 21), rng.between(3, 21), rng.between(1, 30) / 10.0) + "end\n");
    for (int k = 0; k < 12; ++k) {
        const int blocks = rng.between(1, 3);
        std::string text;
        for (int b = 0; b < blocks; ++b) {
            text += model_block(rng, rng.between(0, 29), rng.between(3, 21), rng.between(3, 21), rng.between(1, 30) / 10.0);
            text += b + 1 == blocks ? "end\n" : "next\n";
        }
        add("models_" + std::to_string(k) + ".dat", text);
    }
    const std::string good = model_block(rng, 4, 4, 5, 1.0);
    add("huge_coordinates.dat", model_block(rng, 9, 3, 3, 1e30) + "end\n");
    add("ends_inside_the_points.dat", good.substr(0, good.size() / 2));
    add("record_number_30.dat", model_block(rng, 30, 3, 3, 1.0) + "end\n");
    add("second_block_reuses_the_slot.dat", good + "next\n" + good + "end\n");
    add("coordinate_is_a_word.dat", "id: 7\nName: w\nColor: Red\n3 3\n0 0 zero\n");
    add("empty.dat", "");
    add("binary.dat", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    paths.push_back((folder / "does_not_exist.dat").string());
    return paths;
}

// ---- The soak window system ---------------------------------------------

// Texts typed into entry fields: numbers a user would type, and entries that are not
// numbers or lie outside what the dialogs accept.
const std::vector<std::string> any_number = {"0", "1", "-1", "2.5", "-3.142", "3.142", "45", "180", "1e30", "-1e30"};
const std::vector<std::string> not_a_number = {"", "abc", "1e39", "nan", "inf", "-", "3.142x", " 1 2"};
const std::vector<std::string> view_angles = {"20.0", "10", "45", "89.9", "0.01", "0", "90", "-5", "120"};
const std::vector<std::string> distances = {"150.0", "5", "50", "0", "-10", "1e-30", "1e30", "1000"};
const std::vector<std::string> mesh_sizes = {"2", "3", "5", "8", "12", "16", "20", "0", "1", "-5", "abc", ""};
const std::vector<std::string> percents = {"100", "50", "200", "150", "0", "-100", "1e6", ""};

class soak_window_system : public fake_window_system {
public:
    random_source* rng = nullptr;
    std::vector<std::string> input_files;
    std::string output_file;
    std::string unwritable_output;

    ULONG dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, const void* params) override {
        answer_dialog(id);
        return fake_window_system::dlg_box(parent, owner, proc, module, id, params);
    }

    HWND file_dlg(HWND parent, HWND owner, FILEDLG* request) override {
        const bool input = request->pszTitle && std::string(request->pszTitle).find("input") != std::string::npos;
        const uint32_t roll = rng->below(100);
        if (roll < 5) {
            script_file_dialog().fail();
        } else if (roll < 15) {
            script_file_dialog().cancel();
        } else if (input) {
            script_file_dialog(roll < 30 ? output_file : rng->pick(input_files));
        } else {
            script_file_dialog(roll < 20 ? unwritable_output : output_file);
        }
        return fake_window_system::file_dlg(parent, owner, request);
    }

private:
    std::string entry(const std::vector<std::string>& usual) {
        return rng->chance(80) ? rng->pick(usual) : rng->pick(not_a_number);
    }
    void type_into(dialog_script& s, std::initializer_list<USHORT> items, const std::vector<std::string>& usual) {
        for (USHORT item : items)
            if (rng->chance(60)) s.set_text(item, entry(usual));
    }
    // One or two tries of typing and pressing a button, then Esc in case the dialog
    // refused what was typed and is still open.
    void answer_dialog(ULONG id) {
        dialog_script& s = script_dialog(id);
        const int tries = rng->between(1, 2);
        for (int t = 0; t < tries; ++t) {
            switch (id) {
            case DLG_REGION:
                type_into(s, {ID_REGION_U_MIN, ID_REGION_U_MAX, ID_REGION_V_MIN, ID_REGION_V_MAX}, any_number);
                s.press(rng->pick(std::vector<USHORT>{ID_REGION_OK, ID_REGION_OK, ID_REGION_OK, ID_REGION_CANCEL, ID_REGION_HELP}));
                break;
            case DLG_MESH:
                type_into(s, {ID_MESH_NU, ID_MESH_NV}, mesh_sizes);
                if (rng->chance(20)) s.click(rng->pick(std::vector<USHORT>{ID_MESH_U_EDGES_ON, ID_MESH_U_EDGES_OFF, ID_MESH_V_EDGES_ON, ID_MESH_V_EDGES_OFF, ID_MESH_DIAG_ALTERNATING, ID_MESH_DIAG_AUTOMATIC, ID_MESH_DIAG_VISIBLE, ID_MESH_DIAG_INVISIBLE}));
                s.press(rng->pick(std::vector<USHORT>{ID_MESH_OK, ID_MESH_OK, ID_MESH_OK, ID_MESH_DEFAULT, ID_MESH_CANCEL, ID_MESH_HELP}));
                break;
            case DLG_EYE_SCREEN:
                type_into(s, {ID_EYE_ANGLE}, view_angles);
                type_into(s, {ID_EYE_PHI, ID_EYE_THETA}, any_number);
                type_into(s, {ID_EYE_DIST}, distances);
                s.press(rng->pick(std::vector<USHORT>{ID_EYE_OK, ID_EYE_OK, ID_EYE_OK, ID_EYE_DEFAULT, ID_EYE_CANCEL, ID_EYE_HELP}));
                break;
            case DLG_TRANSFORM:
                for (int c = rng->between(0, 3); c > 0; --c)
                    s.click(rng->pick(std::vector<USHORT>{ID_TRANSLATE_ON, ID_TRANSLATE_OFF, ID_ROTATE_ON, ID_ROTATE_OFF, ID_SCALE_ON, ID_SCALE_OFF}));
                type_into(s, {ID_TRANSFORM_AX, ID_TRANSFORM_AY, ID_TRANSFORM_AZ, ID_TRANSFORM_PHI, ID_TRANSFORM_THETA, ID_TRANSFORM_GAMMA}, any_number);
                type_into(s, {ID_TRANSFORM_SX, ID_TRANSFORM_SY, ID_TRANSFORM_SZ}, percents);
                s.press(rng->pick(std::vector<USHORT>{ID_TRANSFORM_OK, ID_TRANSFORM_OK, ID_TRANSFORM_OK, ID_TRANSFORM_CANCEL, ID_TRANSFORM_HELP}));
                break;
            case DLG_IMAGE:
                type_into(s, {ID_IMAGE_LEFT, ID_IMAGE_RIGHT, ID_IMAGE_UP, ID_IMAGE_DOWN, ID_IMAGE_CLOCKWISE, ID_IMAGE_COUNTER_CLOCKWISE}, any_number);
                s.press(rng->pick(std::vector<USHORT>{ID_IMAGE_OK, ID_IMAGE_CANCEL, ID_IMAGE_HELP}));
                break;
            case DLG_ABOUT: s.press(ID_ABOUT_OK); break;
            default: break;
            }
            if (rng->chance(10)) rng->chance(50) ? s.enter() : s.escape();
        }
        s.escape();
    }
};

// A script ends with a spare Esc for a dialog that refused its entries; a dialog that
// closed before leaves it unused, which is no fault.
bool is_spare_escape(const std::string& fault) { return fault.find("script step(s) left") != std::string::npos; }

// ---- Invariants ----------------------------------------------------------

// What the last Box Clipping or Cut command, or a stop since, allows the check of 64 to show.
struct box_check_history {
    bool stopped_since_toggle = false;
};

std::string check_invariants(const soak_window_system& ws, const box_check_history& box) {
    const int modes = (shell.select_mode == 1) + (shell.focus_mode == 1) + (shell.walk_mode == 1) + (shell.telescope_mode == 1);
    if (modes > 1) return "more than one of select, focus, walk and telescope modes is on";
    if (shell.mini_vr_mode == 1 && shell.walk_mode != 1) return "Mini VR is on without walking";
    if (ws.menu_checked(IDM_WORLD_COORDINATE) != (shell.world_axes_on == 1)) return "check mark of 72 differs from world_axes_on";
    if (ws.menu_checked(IDM_SOUND) != (shell.sound_on == 1)) return "check mark of 63 differs from sound_on";
    if (ws.menu_checked(IDM_CUT) != (shell.cut_on == 1)) return "check mark of 14 differs from cut_on";
    // Button 3 and Esc end box mode and leave its check mark; nothing else may part them.
    if (scene.box_mode == 1 && !ws.menu_checked(IDM_BOX_CLIPPING)) return "box mode is on without the check mark of 64";
    if (scene.box_mode == 0 && ws.menu_checked(IDM_BOX_CLIPPING) && !box.stopped_since_toggle)
        return "the check mark of 64 stays without box mode and without a stop";
    const bool held = scene.button1_down == 1 || scene.button2_down == 1 || scene.button3_down == 1;
    if (held != (ws.captured() == fake_window_system::client_hwnd)) return "the capture does not follow the buttons held";

    std::string fault;
    int slot = 0;
    for_each_slot([&](model& m) {
        const int k = slot++;
        if (!fault.empty()) return;
        const body& b = first_body(m);
        const body_proj& p = first_proj(m);
        const std::string where = k < demo_slot_count ? "demo slot " + std::to_string(k)
                                                      : "ASCII slot " + std::to_string(k - demo_slot_count);
        if (m.in_use != 1) {
            if (m.in_use != 0) fault = where + ": in_use is neither 0 nor 1";
            else if (!b.dots.empty() || !p.pdots.empty() || !p.lines.empty()) fault = where + ": an empty slot keeps arrays";
            return;
        }
        const int64_t n_dots = int64_t{b.nu + 1} * (b.nv + 1);
        const int64_t n_lines = 3 * int64_t{b.nu} * b.nv + b.nu + b.nv;
        if (b.nu < 1 || b.nv < 1) fault = where + ": a model in use has a degenerate grid";
        else if (b.dots.size() != n_dots || p.pdots.size() != n_dots || p.n_dots != n_dots)
            fault = where + ": a model in use lacks the dots of its grid";
        else if (p.lines.size() != n_lines || p.n_lines != n_lines)
            fault = where + ": a model in use lacks the lines of its grid";
    });
    return fault;
}

// ---- The message generator -----------------------------------------------

std::vector<USHORT> menu_command_ids() {
    std::vector<USHORT> ids;
    auto walk = [&](auto& self, const std::vector<menu_node>& items) -> void {
        for (const menu_node& node : items) {
            if (node.id != 0) ids.push_back(node.id);
            self(self, node.items);
        }
    };
    walk(walk, main_menu_resource());
    return ids;
}

SHORT coordinate(random_source& rng, int size) {
    const uint32_t roll = rng.below(100);
    if (roll < 80) return static_cast<SHORT>(rng.between(0, size > 0 ? size - 1 : 0));
    if (roll < 95) return static_cast<SHORT>(rng.between(-200, size + 200));
    return rng.pick(std::vector<SHORT>{-32768, -32767, 32767, -1, 0});
}

struct window_size {
    int cx, cy;
};
const std::vector<window_size> window_sizes = {{640, 480}, {320, 240}, {1, 1},   {0, 0},    {40, 20},
                                               {41, 21},   {39, 19},   {800, 600}, {200, 700}, {1024, 768}};

// Where the run is, for a report when the process dies of a fault (the sanitizers'
// death callback), so that the seed and the message can be replayed.
uint32_t running_seed = 0;
uint32_t running_message = 0;
const std::string* running_action = nullptr;  // the message being delivered

void report_where_it_died() {
    std::fprintf(stderr, "soak seed %u died at message %u (%s)\nreplay: ORBALIND_SOAK_SEED=%u ORBALIND_SOAK_MESSAGES=%u\n",
                 running_seed, running_message, running_action ? running_action->c_str() : "", running_seed,
                 running_message);
}

}  // namespace

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

// ---- The run -------------------------------------------------------------

TEST(window_procedure_soak, random_messages_keep_modes_menus_and_models_consistent) {
    const uint32_t seed = setting("ORBALIND_SOAK_SEED", 1);
    const uint32_t messages = setting("ORBALIND_SOAK_MESSAGES", 100000);
    random_source rng(seed);
    running_seed = seed;
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(report_where_it_died);
    std::printf("soak seed %u, %u messages\n", seed, messages);

    const fs::path folder = fs::path(ORBALIND_TEST_OUTPUT) / ("soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    fs::remove_all(folder);
    fs::create_directories(folder / "unwritable");
    soak_window_system ws;
    ws.rng = &rng;
    ws.input_files = make_model_files(rng, folder);
    ws.output_file = (folder / "written.dat").string();
    ws.unwritable_output = (folder / "unwritable").string();  // a folder: saving there fails

    install_window_system(&ws);
    HWND client = NULLHANDLE;
    auto start_program = [&] {
        create_main_window(WinInitialize(0), &client);
        if (recording_surface* s = ws.client_surface()) s->set_recording(false);
        ws.pump();
    };
    start_program();
    ASSERT_NE(ws.frame(), NULLHANDLE);

    const std::vector<USHORT> commands = menu_command_ids();
    box_check_history box;
    std::string last;
    running_action = &last;
    int most_in_use = 0;
    for (uint32_t k = 1; k <= messages; ++k) {
        running_message = k;
        const uint32_t roll = rng.below(1000);
        const int cx = ws.client_cx(), cy = ws.client_cy();
        bool restart = false;
        if (roll < 220) {
            USHORT id = rng.pick(commands);
            // Loading and building fill the slots; emptying them and Exit come seldom,
            // so that the scene grows to all 37 models now and then.
            while ((id == IDM_DESTROY_ACTIVE || id == IDM_CLEAR_ALL || id == IDM_EXIT) && rng.chance(80)) id = rng.pick(commands);
            if (roll < 40) id = IDM_ASCII_INPUT;
            else if (roll < 60) id = demo_model_item(rng.below(7));
            if (id == IDM_BOX_CLIPPING || id == IDM_CUT) box.stopped_since_toggle = false;
            restart = id == IDM_EXIT;
            ws.menu_command(id);
            last = "menu command " + std::to_string(id);
        } else if (roll < 470) {
            const int button = rng.between(1, 3);
            const SHORT x = coordinate(rng, cx), y = coordinate(rng, cy);
            const bool down = rng.chance(55);
            if (down) ws.press(button, x, y);
            else ws.release(button, x, y);
            if (down && button == 3) box.stopped_since_toggle = true;
            last = std::string(down ? "press" : "release") + " of button " + std::to_string(button);
        } else if (roll < 490) {
            ws.double_click(1, coordinate(rng, cx), coordinate(rng, cy));
            last = "double click";
        } else if (roll < 900) {
            // Now and then with Shift or Ctrl held: the drags that move and zoom.
            const USHORT flags = rng.chance(20) ? (rng.chance(50) ? KC_SHIFT : KC_CTRL) : 0;
            ws.move_with(coordinate(rng, cx), coordinate(rng, cy), flags);
            last = "mouse move";
        } else if (roll < 930) {
            static const USHORT vkeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PAGEUP, VK_PAGEDOWN, VK_HOME, 0, 0};
            const USHORT vkey = vkeys[rng.below(9)];
            ws.key(vkey, vkey == 0 ? (rng.chance(50) ? '+' : '-') : 0);
            last = "key " + std::to_string(vkey);
        } else if (roll < 950) {
            const SHORT notches = static_cast<SHORT>(rng.between(-3, 3));
            ws.wheel(coordinate(rng, cx), coordinate(rng, cy), notches, rng.chance(30) ? KC_CTRL : 0);
            last = "wheel " + std::to_string(notches);
        } else if (roll < 960) {
            ws.fire_timer(walk_repeat_timer);
            last = "walk repeat";
        } else if (roll < 985) {
            if (rng.chance(50)) ws.esc_press();
            else ws.esc_release();
            box.stopped_since_toggle = true;
            last = "Esc";
        } else {
            const window_size size = rng.pick(window_sizes);
            ws.resize(size.cx, size.cy);
            last = "resize to " + std::to_string(size.cx) + " x " + std::to_string(size.cy);
        }
        ws.pump();
        if (restart) {
            // Exit ends the loop; the next run starts from a fresh window.
            WinDestroyWindow(ws.frame());
            start_program();
            box.stopped_since_toggle = false;
            last += " (Exit, then a fresh start)";
        }

        std::string fault = check_invariants(ws, box);
        for (const std::string& f : ws.take_script_faults())
            if (!is_spare_escape(f) && fault.empty()) fault = "dialog script: " + f;
        if (ws.frame() == NULLHANDLE && fault.empty()) fault = "the main window is gone";
        if (!fault.empty() || ::testing::Test::HasFailure()) {
            FAIL() << "soak seed " << seed << ", message " << k << " (" << last << "): " << fault
                   << "\nreplay: ORBALIND_SOAK_SEED=" << seed << " ORBALIND_SOAK_MESSAGES=" << k;
        }
        int in_use = 0;
        for_each_model_in_use([&](model&) { ++in_use; });
        most_in_use = std::max(most_in_use, in_use);
        ws.clear_histories();
        ws.forget_dialog_records();
        if (k == 10000 || k == messages) {
            const memory_use m = current_memory_use();
            std::printf("soak seed %u: after %u messages peak resident %ld kB, resident now %ld kB, "
                        "at most %d models in use\n",
                        seed, k, m.peak_kb, m.now_kb, most_in_use);
            std::fflush(stdout);
        }
    }

    WinDestroyWindow(ws.frame());
    install_window_system(nullptr);
    fs::remove_all(folder);
}
