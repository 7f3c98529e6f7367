// Program start and stop: help instance, frame, task-list entry, message loop, shutdown.
#pragma once

#include "platform/pm_types.h"

// Registers the client class and creates the maximised frame with its menu; the
// client's creation step runs inside. Returns the frame, 0 on failure.
HWND create_main_window(HAB hab, HWND* client);
// The whole program on the installed window system; the process's exit status.
int run_program();
