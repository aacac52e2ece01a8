#pragma once
// The window with its fields and reporting procedures in reach of the tests.

#include "window/qarvex.h"

class WindowProbe : public Qarvex {
public:
    using Qarvex::callOk;
    using Qarvex::Command1;
    using Qarvex::Command2;
    using Qarvex::Label4;
    using Qarvex::lastValue;
    using Qarvex::LogIfFailed;
    using Qarvex::readCount;
    using Qarvex::ShowOrLog;
    using Qarvex::Text6;
};
