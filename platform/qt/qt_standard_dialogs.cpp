/*
 * Turns request structures into modal Qt dialogs and translates the answer back. For files, the
 * initial name is split into a directory and a file part, and the mode and filters are derived
 * from the request. The file name uses the same buffer both ways, so it is read before the dialog
 * runs and overwritten only when the new path fits. The message box derives its icon and buttons
 * from the style bits.
 */
#include "platform/qt/qt_standard_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

#include "platform/pm_constants.h"

namespace {

// The flag decides first; without it the button text must match "Save" exactly, case included, and
// a null text means an open dialog.
bool is_save_request(const FILEDLG& request) {
    if (request.fl & FDS_SAVEAS_DIALOG) return true;
    return request.pszOKButton && std::strcmp(request.pszOKButton, "Save") == 0;
}

// Splits the initial name into a directory (the current one when none is given) and
// the file part, which is a mask when it holds a wildcard.
void split_initial_name(const char* initial, QString* directory, QString* file) {
    // "*.dat" gives the current directory and "*.dat"; "/a/b.dat" gives "/a" and "b.dat".
    const QString name = QFile::decodeName(initial);
    const QFileInfo info(name);
    *directory = name.contains(QLatin1Char('/')) ? info.absolutePath() : QDir::currentPath();
    *file = info.fileName();
}

bool has_wildcard(const QString& s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

// The first extension a filter names: "png" of "*.png" or of "PNG picture (*.png *.PNG)";
// empty when it names none ("*", "All files (*)").
QString first_extension(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0) return {};
    // The scan starts behind "*." and stops at the first character that is no letter or digit, so
    // "*.tar.gz" gives "tar".
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
    return filter.mid(star + 2, end - star - 2);
}

}  // namespace

void run_file_dialog(QWidget* parent, FILEDLG& request) {
    QString directory, file;
    split_initial_name(request.szFullFile, &directory, &file);

    QFileDialog dialog(parent, QString::fromLatin1(request.pszTitle ? request.pszTitle : ""), directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = is_save_request(request);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.pszOKButton) dialog.setLabelText(QFileDialog::Accept, QString::fromLatin1(request.pszOKButton));
    QStringList filters;
    if (request.pszFilters) {
        filters = QString::fromUtf8(request.pszFilters).split(QStringLiteral(";;"));
        if (!has_wildcard(file) && !file.isEmpty()) dialog.selectFile(file);
    } else if (has_wildcard(file)) {
        // The mask comes first and is therefore the initial filter; "*" lets the user see
        // everything else.
        filters = {file, QStringLiteral("*")};
    } else if (!file.isEmpty()) {
        dialog.selectFile(file);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A name typed without an extension gets the chosen filter's, and the dialog asks
        // before replacing a file of that full name.
        if (save) {
            // Set by hand for the initial filter, because filterSelected reports only later
            // choices.
            dialog.setDefaultSuffix(first_extension(filters.first()));
            QObject::connect(&dialog, &QFileDialog::filterSelected,
                             [&dialog](const QString& filter) { dialog.setDefaultSuffix(first_extension(filter)); });
        }
    }

    // Set before the dialog runs, so that every early return below reports a cancel.
    request.lReturn = DID_CANCEL;
    request.ulFilter = 0;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    // Index 0 is already stored, and a filter not in the list (-1) also leaves 0.
    if (chosen > 0) request.ulFilter = static_cast<ULONG>(chosen);
    const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    // The size test keeps one byte for the terminating zero.
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof request.szFullFile)) return;
    std::memcpy(request.szFullFile, path.constData(), static_cast<size_t>(path.size()));
    request.szFullFile[path.size()] = '\0';
    request.lReturn = DID_OK;
}

ULONG run_message_box(QWidget* parent, const char* text, const char* title, ULONG style) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (style & MB_CRITICAL)
        icon = QMessageBox::Critical;
    else if (style & MB_QUERY)
        icon = QMessageBox::Question;
    // The low four bits are compared as one number, not tested as separate flags.
    const bool with_cancel = (style & 0x000F) == MB_OKCANCEL;
    QMessageBox box(icon, QString::fromLatin1(title), QString::fromLatin1(text),
                    with_cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    // Markup in the text is shown literally.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Cancel ? MBID_CANCEL : MBID_OK;
}
