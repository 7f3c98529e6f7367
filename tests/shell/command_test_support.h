// Shared steps of the command tests: building demo models through their dialogs.
#pragma once

#include <string>

#include "model/model.h"
#include "shell/shell_flags.h"
#include "shell_fixture.h"

class command_test : public shell_fixture {
protected:
    // Builds demo slot k (Model1 = 0) with an nu x nv mesh, confirming every dialog with OK.
    void build_demo(int k, int nu = 4, int nv = 4) {
        ws.script_dialog(5000).press(5090);
        ws.script_dialog(4000).set_text(4001, std::to_string(nu)).set_text(4002, std::to_string(nv)).press(4018);
        if (shell.eye_screen_set == 0) ws.script_dialog(2000).press(2011);
        command(static_cast<USHORT>(901 + k));
    }
    void command(USHORT id) {
        ws.menu_command(id);
        ws.pump();
    }
    size_t boxes_with_text(const std::string& text) const {
        size_t n = 0;
        for (const message_box_record& box : ws.message_boxes()) n += box.text == text ? 1 : 0;
        return n;
    }
};
