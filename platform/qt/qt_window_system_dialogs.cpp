// The dialog services of qt_window_system: modal template dialogs and their items,
// the file dialog and message boxes.
#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "platform/pm_constants.h"
#include "platform/qt/qt_client_widget.h"
#include "platform/qt/qt_menu_bar.h"
#include "platform/qt/qt_standard_dialogs.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/qt_window_system_parts.h"
#include "resources/resources.h"

namespace {

// A button's text without its mnemonic marks, as the program wrote it.
QString program_text(const QAbstractButton& button) {
    QString text = button.text();
    QString out;
    // Undoes Qt's marks: "&Open" gives "~Open" and "Save && exit" gives "Save & exit". An '&' at
    // the very end has nothing to mark and is copied as it is.
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == QLatin1Char('&') && k + 1 < text.size()) {
            ++k;
            out += text[k] == QLatin1Char('&') ? QStringLiteral("&") : QStringLiteral("~") + text[k];
        } else {
            out += text[k];
        }
    }
    return out;
}

// Tries each kind of control in turn; another kind, or null, gives an empty string, since
// qobject_cast passes null through.
QString text_of(const QWidget* control) {
    if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return program_text(*button);
    return {};
}

}  // namespace

QWidget* qt_window_system::widget_of(HWND owner) const {
    if (auto d = dialogs_.find(owner); d != dialogs_.end()) return d->second->widget.get();
    // A handle that names no running dialog falls back to the frame, or to null before the main
    // window exists.
    return main_ ? main_->frame_widget.get() : nullptr;
}

QWidget* qt_window_system::dialog_control(HWND dialog, ULONG id) const {
    auto d = dialogs_.find(dialog);
    return d == dialogs_.end() ? nullptr : d->second->widget->control(static_cast<USHORT>(id));
}

qt_template_dialog* qt_window_system::dialog_widget(HWND dialog) const {
    auto d = dialogs_.find(dialog);
    return d == dialogs_.end() ? nullptr : d->second->widget.get();
}

// Blocks until the dialog procedure calls dismiss_dlg, then returns the result given there. An
// unknown template or a null procedure gives DID_ERROR without creating anything.
ULONG qt_window_system::dlg_box(HWND, HWND owner, PFNWP proc, HMODULE, ULONG id, const void* create_params) {
    const dialog_template* t = find_dialog_template(id);
    if (!t || !proc) return DID_ERROR;
    const HWND handle = new_handle();
    auto owned = std::make_unique<running_dialog>();
    running_dialog& d = *owned;
    d.proc = proc;
    d.widget = std::make_unique<qt_template_dialog>(
        *t, [this, handle](ULONG msg, MPARAM mp1, MPARAM mp2) { notify_dialog(handle, msg, mp1, mp2); },
        widget_of(owner));
    d.widget->setWindowModality(Qt::ApplicationModal);
    // Registered before WM_INITDLG so that the procedure can already reach its items through the
    // handle. `d` stays valid: the move hands over the pointer, not the record.
    dialogs_[handle] = std::move(owned);

    proc(handle, WM_INITDLG, 0, MPFROMP(create_params));
    // The procedure may dismiss the dialog during WM_INITDLG, when there is no loop to quit yet;
    // starting one then would wait for a dismissal already past.
    if (!d.dismissed) {
        QEventLoop loop;
        d.loop = &loop;
        d.widget->show();
        d.widget->raise();
        d.widget->activateWindow();
        loop.exec();
        d.loop = nullptr;
    }
    // Copied out first, as erase destroys the record and its widget. It is still DID_ERROR if the
    // loop ended without dismiss_dlg.
    const ULONG result = d.result;
    dialogs_.erase(handle);
    if (main_ && main_->frame_widget->isVisible()) main_->client_widget->setFocus(Qt::OtherFocusReason);
    return result;
}

void qt_window_system::notify_dialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto d = dialogs_.find(dialog);
    // Hiding the widget may still raise notifications; after dismissal the procedure must not see
    // them.
    if (d == dialogs_.end() || d->second->dismissed) return;
    d->second->proc(dialog, msg, mp1, mp2);
    if (main_) main_->client_widget->update();
}

// Only marks, hides and asks the loop to quit. The record must outlive this call, which usually
// comes from the dialog's own procedure; dlg_box erases it once the loop has returned.
bool qt_window_system::dismiss_dlg(HWND dialog, ULONG result) {
    auto found = dialogs_.find(dialog);
    if (found == dialogs_.end()) return false;
    running_dialog& d = *found->second;
    d.result = result;
    d.dismissed = true;
    d.widget->hide();
    if (d.loop) d.loop->quit();
    return true;
}

std::optional<std::string> qt_window_system::item_text(HWND dialog, ULONG id) {
    QWidget* control = dialog_control(dialog, id);
    if (!control) return std::nullopt;
    return text_of(control).toLatin1().toStdString();
}

// Returns false for an unknown dialog, item or kind of control; null text counts as empty.
bool qt_window_system::set_dlg_item_text(HWND dialog, ULONG id, const char* text) {
    QWidget* control = dialog_control(dialog, id);
    const QString value = QString::fromLatin1(text ? text : "");
    if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->setText(value);  // cut to the field's limit
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Button text carries mnemonic marks, so it is converted here and turned back by
        // program_text on reading.
        button->setText(qt_mnemonic_text(text ? text : ""));
        return true;
    }
    return false;
}

MRESULT qt_window_system::send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM) {
    auto* field = qobject_cast<QLineEdit*>(dialog_control(dialog, id));
    if (msg == EM_SETTEXTLIMIT && field) {
        // The limit is the low 16 bits of mp1; QLineEdit also cuts text already longer than that.
        field->setMaxLength(USHORT1FROMMP(mp1));
        return 1;
    }
    return 0;
}

HWND qt_window_system::file_dlg(HWND, HWND owner, FILEDLG* request) {
    if (!request) return NULLHANDLE;
    run_file_dialog(widget_of(owner), *request);
    // A fresh handle comes back whatever the user chose, so the outcome has to be read from the
    // request. It is not entered in dialogs_, so item calls on it find nothing.
    return new_handle();
}

ULONG qt_window_system::message_box(HWND, HWND owner, const char* text, const char* title, ULONG, ULONG style) {
    return run_message_box(widget_of(owner), text ? text : "", title ? title : "", style);
}
