// A Qt window system with one frame whose client procedure records every message,
// on the offscreen platform. Each test gets a fresh window system and window.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/qt/qt_window_system.h"

// The process's QApplication, created on first use and kept until the process ends.
QApplication& test_application();

class qt_window_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The help pages' directory of the window system; empty: none.
    virtual std::string help_directory() const { return {}; }

    // Delivers every queued message and paint, after letting Qt deliver its events.
    void drain();
    // The messages the client received, in order, since the last forget().
    const std::vector<QMSG>& received() const;
    // The received messages of one kind.
    std::vector<QMSG> received(ULONG msg) const;
    void forget();
    // The update rectangle of the last paint.
    RECTL last_paint_area() const;

    std::unique_ptr<qt_window_system> ws;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};
