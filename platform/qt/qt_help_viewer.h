// The window of a help instance: HTML pages from one directory shown in a text
// browser under the instance's title. Created when first shown; reads pages only.
#pragma once

#include <memory>
#include <string>

#include "platform/pm_types.h"

class QTextBrowser;
class QWidget;

// The help pages' directory: the source tree's when it exists, else the installed one;
// empty when neither exists.
std::string default_help_directory();

class qt_help_viewer {
public:
    qt_help_viewer(std::string directory, std::string title);
    ~qt_help_viewer();

    // The frame the window belongs to (it stays above it); may be null.
    void associate(QWidget* frame);
    // HM_HELP_CONTENTS: the general help page for mp1 302 when it exists, else the contents.
    void show_contents(MPARAM mp1);
    // HM_DISPLAY_HELP: how to use help.
    void show_using_help();
    // The window; null until something was shown.
    QTextBrowser* window() const { return browser_.get(); }

private:
    void show_page(const char* name);
    void show_index(const char* missing);
    QTextBrowser& browser();

    std::string directory_;
    std::string title_;
    QWidget* frame_ = nullptr;
    std::unique_ptr<QTextBrowser> browser_;
};
