// The records behind qt_window_system: its one frame and its running dialogs.
// Private to the backend's sources.
#pragma once

#include <memory>

#include "platform/pm_constants.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_template_dialog.h"
#include "platform/qt/qt_window_system.h"
#include "platform/raster/raster_surface.h"

class QEventLoop;
class QLabel;

struct qt_window_system::main_window {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HWND menu = NULLHANDLE;  // NULLHANDLE when the frame has no menu
    HWND status = NULLHANDLE;  // the status line under the client
    PFNWP proc = nullptr;    // the client's window procedure
    std::unique_ptr<qt_frame_window> frame_widget;
    qt_client_widget* client_widget = nullptr;  // owned by frame_widget
    qt_menu_bar* menu_bar = nullptr;            // owned by the frame's QMenuBar
    QLabel* status_label = nullptr;             // owned by the frame's QStatusBar
    // The presentation space: client-sized, kept for the life of the window.
    std::unique_ptr<raster_surface> surface;
    SIZEL reported{};  // the size the client was last told (WM_SIZE dispatched)
    SIZEL posted{};    // the size of the last WM_SIZE queued
};

struct qt_window_system::running_dialog {
    PFNWP proc = nullptr;
    std::unique_ptr<qt_template_dialog> widget;
    QEventLoop* loop = nullptr;  // the modal loop while it runs
    bool dismissed = false;
    ULONG result = DID_ERROR;
};
