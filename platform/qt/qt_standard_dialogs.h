// The standard file dialog and the message box, modal over `parent`. They only ask
// the user; what the answer means is the caller's business.
#pragma once

#include "platform/pm_types.h"

class QWidget;

// Runs the file dialog of a request: its title, OK button text and the file mask in
// szFullFile (a name filter such as "*.dat", optionally with a directory). A request
// whose OK button reads "Save" or that has FDS_SAVEAS_DIALOG gets a save-style dialog,
// so that a new name can be typed. Fills lReturn (DID_OK or DID_CANCEL) and, on OK,
// szFullFile with the chosen full path; a path that does not fit is refused as a cancel.
void run_file_dialog(QWidget* parent, FILEDLG& request);

// A modal message box with OK (and Cancel for MB_OKCANCEL) and the critical or query
// icon of `style`; returns MBID_OK or MBID_CANCEL.
ULONG run_message_box(QWidget* parent, const char* text, const char* title, ULONG style);
