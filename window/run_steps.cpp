// The steps of both commands: each one library call through the binding and its report.

#include "binding.h"
#include "order_steps.h"
#include "qarvex.h"

void Qarvex::RunSteps(std::span<const order::Step> steps) {
    for (const order::Step& step : steps) {
        // The result travels through callOk because the report methods take only the label, so it
        // must be set before either runs, or they would judge the previous step.
        callOk = Call(step);
        const QString label = QString::fromLatin1(step.label);
        if (step.report == order::kShowOrLog) {
            ShowOrLog(label);
        } else {
            LogIfFailed(label);
        }
    }
}

bool Qarvex::Call(const order::Step& step) {
    using namespace binding;
    const QString name = QString::fromLatin1(step.name);
    switch (step.call) {
        case order::kNewGroup: return NewGroup(name);
        case order::kNewAttribute: return NewAttribute(name);
        case order::kPutGroup: return PutGroup(name, QString::fromLatin1(step.value));
        case order::kPutAttribute: return PutAttribute(name, QString::fromLatin1(step.value));
        case order::kGetFirstGroup: return GetFirstGroup(name, step.level);
        case order::kGetNextGroup: return GetNextGroup(name, step.level);
        // Only this call is handed lastValue, the text that ShowOrLog prints, so a step that shows
        // a fresh value has to be an attribute read.
        case order::kGetAttribute: return GetAttribute(name, lastValue);
        case order::kWriteFile: return WriteXmlFile(name);
    }
    // A call value that matches no case counts as failed.
    return false;
}
