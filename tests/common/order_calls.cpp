/*
 * Turns one row of the order steps into the matching KVZ_ call and hands back that call's own
 * answer.
 */
#include "order_calls.h"

#include <cstring>

#include "kvzdll.h"

int32_t Perform(const order::Step& step, std::string& fetched) {
    char buffer[KVZ_VALUE_SIZE] = {};
    int32_t result = 0;
    switch (step.call) {
        case order::kNewGroup: return KVZ_newGroup(step.name);
        case order::kNewAttribute: return KVZ_newAttribute(step.name);
        case order::kPutGroup: return KVZ_putGroup(step.name, step.value);
        case order::kPutAttribute: return KVZ_putAttribute(step.name, step.value);
        case order::kGetFirstGroup: return KVZ_getFrstGroup(step.name, step.level);
        case order::kGetNextGroup: return KVZ_getNextGroup(step.name, step.level);
        case order::kWriteFile: return KVZ_writeFile(step.name);
        case order::kGetAttribute:
            result = KVZ_getAttribute(step.name, buffer);
            // strnlen stops at the buffer's end, so a value that fills it without a NUL is not
            // read past; the zeroed buffer gives empty text when the call writes nothing.
            fetched = std::string(buffer, strnlen(buffer, sizeof buffer));
            return result;
    }
    return 0;
}
