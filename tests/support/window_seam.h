#pragma once
// The window's controls by their names, and the one field a test sets that no user could: the
// read count, near its end. Everything else the tests observe as a user would.

#include <QString>
#include <stdexcept>
#include <string>

#include "qarvex.h"

struct QarvexTestSeam {
    static void SetReadCount(Qarvex& window, int32_t readCount) { window.readCount = readCount; }
};

// The control of that name; a test that names one the window lacks ends there.
template <typename Control>
Control* FindControl(const Qarvex& window, const char* name) {
    Control* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::logic_error(std::string("the window has no control ") + name);
    return found;
}
