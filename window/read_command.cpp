// The Click of Command2: reads Qarvex.xml back and lists every value under a heading that
// counts the reads.

#include <functional>

#include "binding/kvzdll.h"
#include "platform/runtime_error.h"
#include "window/qarvex.h"

using namespace Qt::Literals::StringLiterals;
using namespace KVZDLL;

namespace {

QString heading(int32_t readCount) {
    switch (readCount) {
        case 1: return u"1st read"_s;
        case 2: return u"2nd read"_s;
        case 3: return u"3rd read"_s;
        default: return QString::number(readCount) + u"th read"_s;
    }
}

}  // namespace

void Qarvex::command2Click() {
    if (__builtin_add_overflow(readCount, 1, &readCount)) {
        platform::raiseRuntimeError("overflow: the read count is past its largest value");
    }
    setText6(heading(readCount));

    if (!ReadXmlFile(u"Qarvex.xml"_s, u"Order"_s)) {
        logFirstCallFailure();
        return;
    }

    struct Step {
        std::function<bool()> call;
        void (Qarvex::*report)(const QString&);
        QString label;
    };
    // Labels are 15 characters, so that every " = " stands in one column of Text6.
    const auto value = [this](const QString& name) {
        return [this, name] { return GetAttribute(name, lastValue); };
    };
    const auto first = [](const QString& name, int32_t level) {
        return [=] { return GetFirstGroup(name, level); };
    };
    const Step steps[] = {
        {value(u"number"_s), &Qarvex::ShowOrLog, u"Order number   "_s},
        {first(u"Date"_s, 1), &Qarvex::LogIfFailed, u"  Date         "_s},
        {value(u"Date"_s), &Qarvex::ShowOrLog, u"  Date         "_s},
        {first(u"Customer"_s, 1), &Qarvex::LogIfFailed, u"  Customer     "_s},
        {value(u"Customer"_s), &Qarvex::ShowOrLog, u"  Customer     "_s},
        {value(u"ID"_s), &Qarvex::ShowOrLog, u"  Customer ID  "_s},
        {first(u"ITEM"_s, 1), &Qarvex::LogIfFailed, u"  ITEM         "_s},
        {value(u"ID"_s), &Qarvex::ShowOrLog, u"  ITEM ID      "_s},
        {first(u"Part-number"_s, 2), &Qarvex::LogIfFailed, u"    Part-number"_s},
        {value(u"Part-number"_s), &Qarvex::ShowOrLog, u"    Part-number"_s},
        {value(u"warehouse"_s), &Qarvex::ShowOrLog, u"     warehouse "_s},
        {first(u"Description"_s, 2), &Qarvex::LogIfFailed, u"    Description"_s},
        {value(u"Description"_s), &Qarvex::ShowOrLog, u"    Description"_s},
        {first(u"Quantity"_s, 2), &Qarvex::LogIfFailed, u"    Quantity   "_s},
        {value(u"Quantity"_s), &Qarvex::ShowOrLog, u"    Quantity   "_s},
        {[] { return GetNextGroup(u"ITEM"_s, 1); }, &Qarvex::LogIfFailed, u"  ITEM         "_s},
        {value(u"ID"_s), &Qarvex::ShowOrLog, u"  ITEM ID      "_s},
        {first(u"Part-number"_s, 2), &Qarvex::LogIfFailed, u"    Part-number"_s},
        {value(u"Part-number"_s), &Qarvex::ShowOrLog, u"    Part-number"_s},
        {value(u"warehouse"_s), &Qarvex::ShowOrLog, u"     warehouse "_s},
        {first(u"Description"_s, 2), &Qarvex::LogIfFailed, u"    Description"_s},
        {value(u"Description"_s), &Qarvex::ShowOrLog, u"    Description"_s},
        {first(u"Quantity"_s, 2), &Qarvex::LogIfFailed, u"    Quantity   "_s},
        {value(u"Quantity"_s), &Qarvex::ShowOrLog, u"    Quantity   "_s},
    };
    for (const Step& step : steps) {
        callOk = step.call();
        (this->*step.report)(step.label);
    }

    ResetDocument();
}
