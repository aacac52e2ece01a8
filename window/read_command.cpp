// The Click of Command2: reads Qarvex.xml back and lists every value under a heading that
// counts the reads.

#include "binding.h"
#include "order_steps.h"
#include "qarvex.h"
#include "runtime_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Heading(int32_t readCount) {
    switch (readCount) {
        case 1: return u"1st read"_s;
        case 2: return u"2nd read"_s;
        case 3: return u"3rd read"_s;
        default: return QString::number(readCount) + u"th read"_s;
    }
}

}  // namespace

void Qarvex::Command2Click() {
    if (__builtin_add_overflow(readCount, 1, &readCount)) {
        platform::RaiseRuntimeError("overflow: the read count is past its largest value");
    }
    SetShownText(Heading(readCount));

    if (!binding::ReadXmlFile(u"Qarvex.xml"_s, u"Order"_s)) {
        LogFirstCallFailure();
        return;
    }
    RunSteps(order::kReadSteps);
    binding::ResetDocument();
}
