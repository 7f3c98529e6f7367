/*
 * Builds one child widget per template control and turns clicks and keys into messages for the
 * procedure. Clicks ask the window core's click or press rule, keys go through act_on_key with the
 * focused control's id, and both end in notify_. Esc and the close box take the key path too and
 * leave the dialog open. The template is held by reference, so it must outlive the dialog.
 */
#include "platform/qt/qt_template_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "platform/pm_constants.h"
#include "platform/qt/qt_menu_bar.h"

namespace {

int to_pixels(double units, double unit) { return static_cast<int>(std::lround(units * unit)); }

}  // namespace

QRect dialog_units::to_pixels(int x, int y, int cx, int cy, int dialog_cy) const {
    // Both edges are rounded and the width is their difference, so controls that touch in dialog
    // units also touch in pixels. Template y runs upwards from the bottom: with a y unit of 2 and
    // a dialog 100 high, y 10 and cy 12 give top 156 and height 24.
    const int left = ::to_pixels(x, x_unit);
    const int top = ::to_pixels(dialog_cy - (y + cy), y_unit);
    return {left, top, ::to_pixels(x + cx, x_unit) - left, ::to_pixels(dialog_cy - y, y_unit) - top};
}

dialog_units dialog_units_of(const QFont& font) {
    const QFontMetrics metrics(font);
    // Floating-point division keeps the fraction: an average width of 7 pixels gives a unit of
    // 1.75.
    return {metrics.averageCharWidth() / 4.0, metrics.height() / 8.0};
}

qt_template_dialog::qt_template_dialog(const dialog_template& t, dialog_notify notify, QWidget* parent)
    : QDialog(parent), template_(t), notify_(std::move(notify)) {
    // A dialog border and a title bar with its close box; the size is the template's.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(t.title.c_str()));
    const dialog_units units = dialog_units_of(font());
    setFixedSize(units.to_pixels(0, 0, t.cx, t.cy, t.cy).size());

    // Group boxes first, so that the controls they frame lie above them.
    QButtonGroup* group = nullptr;
    for (const control_def& def : t.controls) {
        if (def.kind != control_kind::group_box) continue;
        make_control(def, group)->setGeometry(units.to_pixels(def.x, def.y, def.cx, def.cy, t.cy));
    }
    bool focused = false;
    for (const control_def& def : t.controls) {
        if (def.kind == control_kind::group_box) continue;
        QWidget* w = make_control(def, group);
        w->setGeometry(units.to_pixels(def.x, def.y, def.cx, def.cy, t.cy));
        // Id 0 means no id: such controls cannot be looked up, and focused_id uses 0 for "none".
        if (def.id != 0) controls_[def.id] = w;
        if (!focused && def.kind == control_kind::entry) {
            w->setFocus(Qt::OtherFocusReason);
            focused = true;
        }
    }
}

// `group` carries the current radio group from one call to the next, so the controls must be made
// in template order.
QWidget* qt_template_dialog::make_control(const control_def& def, QButtonGroup*& group) {
    const USHORT id = def.id;
    switch (def.kind) {
        case control_kind::label: {
            auto* label = new QLabel(QString::fromLatin1(def.text.c_str()), this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((def.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            return label;
        }
        case control_kind::entry: {
            auto* field = new QLineEdit(this);
            field->setMaxLength(default_entry_limit);
            field->installEventFilter(this);
            return field;
        }
        case control_kind::radio: {
            auto* radio = new QRadioButton(QString::fromLatin1(def.text.c_str()), this);
            // A first radio button without a group start still opens a group. With starts at the
            // first and fourth of five buttons, the groups are 1-3 and 4-5.
            if (def.group_start || !group) {
                group = new QButtonGroup(this);
                group->setExclusive(true);
            }
            group->addButton(radio);
            // clicked, unlike toggled, stays silent when the program checks a button itself.
            connect(radio, &QRadioButton::clicked, this, [this, id] {
                const dialog_action a = click_action(id);
                notify_(a.msg, a.mp1, a.mp2);
            });
            return radio;
        }
        case control_kind::push_button: {
            auto* button = new QPushButton(qt_mnemonic_text(def.text), this);
            // Plain buttons: Enter goes to the procedure as DID_OK, not to a button.
            button->setAutoDefault(false);
            button->setDefault(false);
            connect(button, &QPushButton::clicked, this, [this, id] {
                const dialog_action a = press_action(id, true);
                notify_(a.msg, a.mp1, a.mp2);
            });
            return button;
        }
        case control_kind::group_box:
            return new QGroupBox(QString::fromLatin1(def.text.c_str()), this);
    }
    return nullptr;
}

QWidget* qt_template_dialog::control(USHORT id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QLineEdit* qt_template_dialog::entry(USHORT id) const { return qobject_cast<QLineEdit*>(control(id)); }

USHORT qt_template_dialog::focused_id() const {
    // The dialog remembers its focus child even while another window is active.
    const QWidget* focus = focusWidget();
    for (const auto& [id, w] : controls_)
        if (w == focus) return id;
    return 0;
}

bool qt_template_dialog::act_on_key(dialog_key key, char letter) {
    const std::optional<dialog_action> a = dialog_key_action(template_, focused_id(), key, letter);
    if (a) notify_(a->msg, a->mp1, a->mp2);
    return a.has_value();
}

// The base version is not called, because it would hide the dialog.
void qt_template_dialog::reject() { act_on_key(dialog_key::escape); }

void qt_template_dialog::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc end here; QDialog would otherwise click a default button or reject.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: act_on_key(dialog_key::enter); return;
        case Qt::Key_Escape: act_on_key(dialog_key::escape); return;
        default: QDialog::keyPressEvent(event);
    }
}

void qt_template_dialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while the procedure decides.
    event->ignore();
    act_on_key(dialog_key::close_box);
}

bool qt_template_dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit*>(watched)) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad flag do not count, but Ctrl+Alt with a letter stays with the field.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool letter = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
    if (mods != Qt::AltModifier || !letter) return QDialog::eventFilter(watched, event);
    // Key codes do not depend on Shift: S lies 18 after A, so Alt+S and Alt+Shift+S both give 's'.
    act_on_key(dialog_key::alt_letter, static_cast<char>('a' + (key->key() - Qt::Key_A)));
    return true;
}
