#pragma once
// The window's controls by their names, and the one field a test sets that no user could: the
// read count, near its end. Everything else the tests observe as a user would.

#include <gtest/gtest.h>

#include <QString>

#include "window/qarvex.h"

struct QarvexTestSeam {
    static void setReadCount(Qarvex& window, int32_t readCount) { window.readCount = readCount; }
};

template <typename Control>
Control* control(const Qarvex& window, const char* name) {
    Control* found = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
