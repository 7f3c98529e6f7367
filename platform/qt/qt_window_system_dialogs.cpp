// The dialog services of qt_window_system: modal template dialogs and their items,
// the file dialog and message boxes.
#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>

#include <charconv>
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

QString text_of(const QWidget* control) {
    if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return program_text(*button);
    return {};
}

// A decimal number, blanks around it allowed, within the range of a signed or unsigned short.
bool parse_short(const QByteArray& text, bool is_signed, SHORT* out) {
    const QByteArray t = text.trimmed();
    const char* begin = t.constData();
    const char* end = begin + t.size();
    if (begin != end && *begin == '+') ++begin;
    long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return false;
    const long lo = is_signed ? -32768 : 0;
    const long hi = is_signed ? 32767 : 65535;
    if (value < lo || value > hi) return false;
    *out = static_cast<SHORT>(static_cast<USHORT>(value));
    return true;
}

}  // namespace

QWidget* qt_window_system::widget_of(HWND owner) const {
    if (auto d = dialogs_.find(owner); d != dialogs_.end()) return d->second->widget.get();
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
    dialogs_[handle] = std::move(owned);

    proc(handle, WM_INITDLG, 0, MPFROMP(create_params));
    if (!d.dismissed) {
        QEventLoop loop;
        d.loop = &loop;
        d.widget->show();
        d.widget->raise();
        d.widget->activateWindow();
        loop.exec();
        d.loop = nullptr;
    }
    const ULONG result = d.result;
    dialogs_.erase(handle);
    if (main_ && main_->frame_widget->isVisible()) main_->client_widget->setFocus(Qt::OtherFocusReason);
    return result;
}

void qt_window_system::notify_dialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto d = dialogs_.find(dialog);
    if (d == dialogs_.end() || d->second->dismissed) return;
    d->second->proc(dialog, msg, mp1, mp2);
    if (main_) main_->client_widget->update();
}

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

// A command closes the dialog with the command's id as its result.
MRESULT qt_window_system::def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM) {
    if (msg == WM_COMMAND) dismiss_dlg(dialog, USHORT1FROMMP(mp1));
    return 0;
}

ULONG qt_window_system::query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) {
    if (!out || max <= 0) return 0;
    const QByteArray text = text_of(dialog_control(dialog, id)).toLatin1();
    const size_t length = std::min<size_t>(static_cast<size_t>(text.size()), static_cast<size_t>(max) - 1);
    std::memcpy(out, text.constData(), length);
    out[length] = '\0';
    return static_cast<ULONG>(length);
}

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
        button->setText(qt_mnemonic_text(text ? text : ""));
        return true;
    }
    return false;
}

bool qt_window_system::query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) {
    QWidget* control = dialog_control(dialog, id);
    return control && out && parse_short(text_of(control).toLatin1(), is_signed, out);
}

bool qt_window_system::set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) {
    const std::string text =
        is_signed ? std::to_string(static_cast<SHORT>(value)) : std::to_string(static_cast<unsigned>(value));
    return set_dlg_item_text(dialog, id, text.c_str());
}

MRESULT qt_window_system::send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM) {
    auto* field = qobject_cast<QLineEdit*>(dialog_control(dialog, id));
    if (msg == EM_SETTEXTLIMIT && field) {
        field->setMaxLength(USHORT1FROMMP(mp1));
        return 1;
    }
    return 0;
}

HWND qt_window_system::file_dlg(HWND, HWND owner, FILEDLG* request) {
    if (!request) return NULLHANDLE;
    run_file_dialog(widget_of(owner), *request);
    return new_handle();
}

ULONG qt_window_system::message_box(HWND, HWND owner, const char* text, const char* title, ULONG, ULONG style) {
    return run_message_box(widget_of(owner), text ? text : "", title ? title : "", style);
}
