// A test fixture that brings up the program's main window on a fresh fake window
// system, through the same creation path the program runs, and takes it down again.
// It owns the fake; the program's state is reset only as a fresh process would have it.
#pragma once

#include <gtest/gtest.h>

#include "fake_window_system.h"
#include "platform/raster/raster_surface.h"
#include "recording_surface.h"

class shell_fixture : public ::testing::Test {
protected:
    // Installs the fake, gives the process-wide records their start values, lets
    // configure() set the fake's options, creates the main window and, when
    // `pump_first_paint` is set, delivers everything up to and including the first paint.
    void SetUp() override;
    // Destroys the frame (the client releases its surface and the models), reports
    // script faults and unused scripts as failures, and uninstalls the fake.
    void TearDown() override;

    // Options of the fake before the window is created (client size, failures...).
    virtual void configure(fake_window_system&) {}

    // The client's presentation space and its pixels; the test fails if there is none.
    recording_surface& surface();
    raster_surface& raster();
    // Forgets what was drawn and the fake's histories, so that a test sees only its own actions.
    void forget_start();

    fake_window_system ws;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    bool pump_first_paint = true;
};
