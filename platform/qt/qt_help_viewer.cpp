/*
 * Shows help pages from a directory in a text browser that is built on first use and then reused.
 * The public show calls choose a page name and go through show_page, which loads the file or falls
 * back to a generated list of the pages found. Both paths obtain the window from browser(), which
 * reads the title, directory and frame when it creates it. A frame must therefore be associated
 * before the first page is shown to affect placement and stacking.
 */
#include "platform/qt/qt_help_viewer.h"

#include <QDir>
#include <QWidget>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include "resources/resource_ids.h"

namespace {

constexpr MPARAM general_help_id = IDM_GENERAL_HELP;

// Makes a readable link text from a file name: "using_help.html" becomes "Using help".
QString page_title(const QString& file) {
    QString name = QFileInfo(file).completeBaseName();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

}  // namespace

std::string default_help_directory() {
#ifdef ORBALIND_HELP_DIR
    if (QFileInfo(QStringLiteral(ORBALIND_HELP_DIR)).isDir()) return ORBALIND_HELP_DIR;
#endif
#ifdef ORBALIND_INSTALLED_HELP_DIR
    if (QFileInfo(QStringLiteral(ORBALIND_INSTALLED_HELP_DIR)).isDir()) return ORBALIND_INSTALLED_HELP_DIR;
#endif
    return {};
}

qt_help_viewer::qt_help_viewer(std::string directory, std::string title)
    : directory_(std::move(directory)), title_(std::move(title)) {}

// Defined here, where QTextBrowser is a complete type, because the unique_ptr member needs that to
// delete it.
qt_help_viewer::~qt_help_viewer() = default;

void qt_help_viewer::associate(QWidget* frame) { frame_ = frame; }

QTextBrowser& qt_help_viewer::browser() {
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setWindowTitle(QString::fromLatin1(title_.c_str()));
        browser_->setOpenLinks(true);
        browser_->setSearchPaths({QString::fromStdString(directory_)});
        browser_->resize(640, 480);
        // Keep the help above the frame it belongs to, in its middle.
        if (frame_) browser_->move(frame_->geometry().center() - browser_->rect().center());
        if (frame_ && frame_->windowHandle()) {
            // Asking for the id forces the native window into existence; until then windowHandle()
            // is null and no transient parent could be set.
            browser_->winId();
            if (browser_->windowHandle()) browser_->windowHandle()->setTransientParent(frame_->windowHandle());
        }
    }
    return *browser_;
}

void qt_help_viewer::show_contents(MPARAM mp1) {
    if (mp1 == general_help_id) {
        show_page("general.html");
        return;
    }
    show_page("index.html");
}

void qt_help_viewer::show_using_help() { show_page("using_help.html"); }

void qt_help_viewer::show_page(const char* name) {
    const QString path = QDir(QString::fromStdString(directory_)).filePath(QString::fromLatin1(name));
    // The empty check matters because QDir takes an empty path as the current directory, and pages
    // from there must not be picked up.
    if (!directory_.empty() && QFileInfo(path).isFile()) {
        browser().setSource(QUrl::fromLocalFile(path));
    } else {
        show_index(name);
    }
    // The window may be hidden or behind others from an earlier use, so each request shows it and
    // brings it forward.
    QTextBrowser& b = browser();
    b.show();
    b.raise();
    b.activateWindow();
}

// A contents page made from the pages that exist, for when the asked one does not.
void qt_help_viewer::show_index(const char* missing) {
    const QDir dir(QString::fromStdString(directory_));
    const QStringList pages =
        directory_.empty() ? QStringList{} : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QString html = QStringLiteral("<h1>%1</h1>").arg(QString::fromLatin1(title_.c_str()).toHtmlEscaped());
    // A missing index is not announced, since this generated list takes its place.
    if (QString::fromLatin1(missing) != QStringLiteral("index.html"))
        html += QStringLiteral("<p>There is no page \"%1\".</p>").arg(QString::fromLatin1(missing).toHtmlEscaped());
    if (pages.isEmpty()) {
        html += QStringLiteral("<p>No help pages are installed.</p>");
    } else {
        html += QStringLiteral("<ul>");
        // Links are full file URLs, so they do not depend on a base address for the generated
        // page.
        for (const QString& page : pages)
            html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                        .arg(QUrl::fromLocalFile(dir.filePath(page)).toString().toHtmlEscaped(),
                             page_title(page).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    browser().setHtml(html);
}
