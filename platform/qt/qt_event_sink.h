// What the backend's widgets report to the window system. The widgets never call a
// window procedure themselves: the window system turns these into queued messages.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"

class qt_event_sink {
public:
    virtual ~qt_event_sink() = default;
    // An input message for the client window (mouse or key), ready to queue.
    virtual void client_input(ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // The client now measures cx x cy device pixels.
    virtual void client_resized(LONG cx, LONG cy) = 0;
    // The user asked to close the frame (title bar, window manager).
    virtual void close_requested() = 0;
    // The window system uncovered or asked to repaint the frame: the program must draw
    // its scene there again, the buffer may no longer show it.
    virtual void window_exposed() = 0;
    // A menu item was chosen.
    virtual void menu_command(USHORT id) = 0;
    // Local files were dropped on the client, absolute paths in the order given.
    virtual void files_dropped(const std::vector<std::string>&) {}
};
