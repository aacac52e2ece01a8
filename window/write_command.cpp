// The Click of Command1: builds the order document one library call at a time and saves it.

#include "binding.h"
#include "order_steps.h"
#include "qarvex.h"

using namespace Qt::Literals::StringLiterals;

void Qarvex::Command1Click() {
    if (!binding::NewFile(u"Order"_s)) {
        LogFirstCallFailure();
        return;
    }
    RunSteps(order::kWriteSteps);
    binding::ResetDocument();
}
