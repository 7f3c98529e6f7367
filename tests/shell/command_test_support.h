// Shared steps of the command tests: building demo models through their dialogs.
#pragma once

#include <string>

#include "model/model.h"
#include "shell/shell_flags.h"
#include "shell_fixture.h"
#include "resources/resource_ids.h"

class command_test : public shell_fixture {
protected:
    // Builds demo slot k (Model1 = 0) with an nu x nv mesh, confirming every dialog with OK.
    void build_demo(int k, int nu = 4, int nv = 4) {
        ws.script_dialog(DLG_REGION).press(ID_REGION_OK);
        ws.script_dialog(DLG_MESH).set_text(ID_MESH_NU, std::to_string(nu)).set_text(ID_MESH_NV, std::to_string(nv)).press(ID_MESH_OK);
        if (shell.eye_screen_set == 0) ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
        command(demo_model_item(k));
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
