#include "order_calls.h"

#include <cstring>

#include "kvzdll.h"

int32_t perform(const order::Step& step, std::string& fetched) {
    char buffer[KVZ_VALUE_SIZE] = {};
    int32_t result = 0;
    switch (step.call) {
        case order::newGroup: return KVZ_newGroup(step.name);
        case order::newAttribute: return KVZ_newAttribute(step.name);
        case order::putGroup: return KVZ_putGroup(step.name, step.value);
        case order::putAttribute: return KVZ_putAttribute(step.name, step.value);
        case order::getFirstGroup: return KVZ_getFrstGroup(step.name, step.level);
        case order::getNextGroup: return KVZ_getNextGroup(step.name, step.level);
        case order::writeFile: return KVZ_writeFile(step.name);
        case order::getAttribute:
            result = KVZ_getAttribute(step.name, buffer);
            fetched = std::string(buffer, strnlen(buffer, sizeof buffer));
            return result;
    }
    return 0;
}
