// The dialog procedures of the parameter dialogs and the about box. They only store
// values; the commands that open them decide what follows. Every outcome is reported
// through shell.dialog_cancelled.
#pragma once

#include "platform/pm_types.h"

MRESULT region_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT transform_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT eye_screen_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT image_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT mesh_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT about_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs one of the dialogs modally, owned by the client, with the creation parameter.
void run_dialog(ULONG id, PFNWP proc, const DLGPARAM* param);
