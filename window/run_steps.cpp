// The steps of both commands: each one library call through the binding and its report.

#include "binding.h"
#include "order_steps.h"
#include "qarvex.h"

void Qarvex::runSteps(std::span<const order::Step> steps) {
    for (const order::Step& step : steps) {
        callOk = call(step);
        const QString label = QString::fromLatin1(step.label);
        if (step.report == order::showOrLog) {
            ShowOrLog(label);
        } else {
            LogIfFailed(label);
        }
    }
}

bool Qarvex::call(const order::Step& step) {
    using namespace binding;
    const QString name = QString::fromLatin1(step.name);
    switch (step.call) {
        case order::newGroup: return NewGroup(name);
        case order::newAttribute: return NewAttribute(name);
        case order::putGroup: return PutGroup(name, QString::fromLatin1(step.value));
        case order::putAttribute: return PutAttribute(name, QString::fromLatin1(step.value));
        case order::getFirstGroup: return GetFirstGroup(name, step.level);
        case order::getNextGroup: return GetNextGroup(name, step.level);
        case order::getAttribute: return GetAttribute(name, lastValue);
        case order::writeFile: return WriteXmlFile(name);
    }
    return false;
}
