// A dialog built at run time from a template: labels, entry fields, automatic radio
// buttons in their groups, push buttons and group boxes, placed by converting dialog
// units with the dialog font's metrics. Controls report to a notify function; the
// dialog itself never closes: its procedure decides. The dialog keys (Enter, Esc, the
// close box, Alt+letter) act as the window core's dialog rules say.
#pragma once

#include <QDialog>

#include <functional>
#include <map>

#include "platform/window_core_dialogs.h"
#include "resources/resources.h"

class QLineEdit;

// Dialog units to pixels: x unit a quarter of the average character width, y unit an
// eighth of the character height.
struct dialog_units {
    double x_unit = 1.0;
    double y_unit = 1.0;
    // Pixel rectangle (top-left origin) of a control inside a dialog `dialog_cy` units high.
    QRect to_pixels(int x, int y, int cx, int cy, int dialog_cy) const;
};
dialog_units dialog_units_of(const QFont& font);

// WM_CONTROL or WM_COMMAND with its two parameters.
using dialog_notify = std::function<void(ULONG msg, MPARAM mp1, MPARAM mp2)>;

class qt_template_dialog : public QDialog {
public:
    qt_template_dialog(const dialog_template& t, dialog_notify notify, QWidget* parent);

    // The control with this id; null when the template has none.
    QWidget* control(USHORT id) const;
    // The entry field with this id; null when it is another kind or unknown.
    QLineEdit* entry(USHORT id) const;

    // Esc and the title bar reach the procedure as DID_CANCEL; nothing closes here.
    void reject() override;
    // The id of the control that has the focus; 0 when none of the template's has.
    USHORT focused_id() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Alt with a letter in an entry field: a mnemonic presses its button, any other
    // letter does nothing (the field must not take it as typing).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* make_control(const control_def& def, class QButtonGroup*& group);
    // Hands the window core's answer to `key` to the procedure; false when there is none.
    bool act_on_key(dialog_key key, char letter = 0);

    const dialog_template& template_;
    dialog_notify notify_;
    std::map<USHORT, QWidget*> controls_;
};
