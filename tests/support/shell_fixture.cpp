/*
 * Runs each test between creating the main window on the fake and destroying it, and gives access
 * to the client's surfaces in between.
 */
#include "shell_fixture.h"

#include "model/model.h"
#include "platform/pm.h"
#include "shell/commands.h"
#include "shell/program.h"
#include "shell/shell_flags.h"

namespace {

// The values the program's records hold when a process starts, before window creation.
void give_start_values() {
    reset_scene_state();
    shell = shell_state{};
    dialog_parameter = DLGPARAM{};
}

}  // namespace

// Window creation comes after the fake, the start values and configure(), so that it sees them
// all. If it fails, the assertion returns before anything is pumped.
void shell_fixture::SetUp() {
    install_window_system(&ws);
    give_start_values();
    configure(ws);
    frame = create_main_window(WinInitialize(0), &client);
    ASSERT_NE(frame, NULLHANDLE) << "the main window was not created";
    if (pump_first_paint) ws.pump();
}

void shell_fixture::TearDown() {
    // The fake is asked because the frame member keeps its value even when a test has destroyed
    // the window itself.
    if (ws.frame() != NULLHANDLE) WinDestroyWindow(ws.frame());
    for (const std::string& fault : ws.take_script_faults()) ADD_FAILURE() << "dialog script: " << fault;
    EXPECT_EQ(ws.unused_scripts(), 0u) << "scripts were queued for dialogs that were never shown";
    install_window_system(nullptr);
}

recording_surface& shell_fixture::surface() {
    recording_surface* s = ws.client_surface();
    if (!s) {
        ADD_FAILURE() << "the client has no presentation space";
        static recording_surface none;
        return none;
    }
    return *s;
}

raster_surface& shell_fixture::raster() {
    raster_surface* r = ws.client_raster();
    if (!r) {
        ADD_FAILURE() << "the client has no presentation space";
        static raster_surface none(0, 0);
        return none;
    }
    return *r;
}

void shell_fixture::forget_start() {
    if (recording_surface* s = ws.client_surface()) s->clear();
    ws.clear_histories();
}
