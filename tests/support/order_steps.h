/*
 * Describes the write and read commands as constant tables of steps, which perform turns into
 * library calls one at a time. The steps depend on the position that earlier ones left in the
 * document, so a table has to run from its start and in order, after the call that creates or
 * opens the document.
 */
#pragma once
// The calls that the program's two commands make, as tables: the order document test, the
// command tests and the read fuzzer (fuzz/) use them.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "libs/kvzdll.h"

enum class Call { newGroup, newAttribute, putGroup, putAttribute, first, next, get, write };

// What the fields mean depends on the call: name is a group or an attribute, but the file for
// write. Only first and next use level, and only the put calls pass value on; perform never
// compares the value expected of a get, which is left to its caller.
struct Step {
    Call call;
    const char* name;
    const char* value = nullptr;  // the value put, or the value expected back
    int32_t level = 0;
};

// Makes the step's call; a get fills fetched with the value cut at the first NUL.
inline int32_t perform(const Step& step, std::string& fetched) {
    // Zeroed, and measured with strnlen, so a value that arrives without a NUL still ends
    // properly, at 256 bytes at the latest. Steps other than get leave fetched as it was.
    char buffer[256] = {};
    int32_t result = 0;
    switch (step.call) {
        case Call::newGroup: return KVZ_newGroup(step.name);
        case Call::newAttribute: return KVZ_newAttribute(step.name);
        case Call::putGroup: return KVZ_putGroup(step.name, step.value);
        case Call::putAttribute: return KVZ_putAttribute(step.name, step.value);
        case Call::first: return KVZ_getFrstGroup(step.name, step.level);
        case Call::next: return KVZ_getNextGroup(step.name, step.level);
        case Call::write: return KVZ_writeFile(step.name);
        case Call::get:
            result = KVZ_getAttribute(step.name, buffer);
            fetched = std::string(buffer, strnlen(buffer, sizeof buffer));
            return result;
    }
    // Reached only by a value outside the enum, as each listed call returns above.
    return 0;
}

// The write command's 42 steps after KVZ_newFile("Order").
inline constexpr Step kWriteSteps[] = {
    {Call::newAttribute, "number"},
    {Call::putAttribute, "number", "1234"},
    {Call::newGroup, "Date"},
    {Call::newGroup, "Customer"},
    {Call::newGroup, "ITEM"},
    {Call::newGroup, "ITEM"},
    {Call::first, "Date", nullptr, 1},
    {Call::putGroup, "Date", "2000/1/1"},
    {Call::first, "Customer", nullptr, 1},
    {Call::putGroup, "Customer", "Acme Ltd"},
    {Call::newAttribute, "ID"},
    {Call::putAttribute, "ID", "1234A"},
    {Call::first, "ITEM", nullptr, 1},
    {Call::newAttribute, "ID"},
    {Call::putAttribute, "ID", "01"},
    {Call::newGroup, "Part-number"},
    {Call::newGroup, "Description"},
    {Call::newGroup, "Quantity"},
    {Call::first, "Part-number", nullptr, 2},
    {Call::putGroup, "Part-number", "E16-25A"},
    {Call::newAttribute, "warehouse"},
    {Call::putAttribute, "warehouse", "Warehouse11"},
    {Call::first, "Description", nullptr, 2},
    {Call::putGroup, "Description", "Production-Class Widget A"},
    {Call::first, "Quantity", nullptr, 2},
    {Call::putGroup, "Quantity", "16"},
    {Call::first, "ITEM", nullptr, 1},
    {Call::next, "ITEM", nullptr, 1},
    {Call::newAttribute, "ID"},
    {Call::putAttribute, "ID", "02"},
    {Call::newGroup, "Part-number"},
    {Call::newGroup, "Description"},
    {Call::newGroup, "Quantity"},
    {Call::first, "Part-number", nullptr, 2},
    {Call::putGroup, "Part-number", "E23-45B"},
    {Call::newAttribute, "warehouse"},
    {Call::putAttribute, "warehouse", "Warehouse11"},
    {Call::first, "Description", nullptr, 2},
    {Call::putGroup, "Description", "Production-Class Widget B"},
    {Call::first, "Quantity", nullptr, 2},
    {Call::putGroup, "Quantity", "12"},
    {Call::write, "Qarvex.xml"},
};

// Level 1 is a child of the root and level 2 a child of an ITEM. Both ITEMs are created up front,
// so the second is reached by going back to the first at level 1 and then taking next.
static_assert(std::size(kWriteSteps) == 42);

// The read command's 24 steps after KVZ_readFile("Qarvex.xml", "Order").
inline constexpr Step kReadSteps[] = {
    {Call::get, "number", "1234"},
    {Call::first, "Date", nullptr, 1},
    {Call::get, "Date", "2000/1/1"},
    {Call::first, "Customer", nullptr, 1},
    {Call::get, "Customer", "Acme Ltd"},
    {Call::get, "ID", "1234A"},
    {Call::first, "ITEM", nullptr, 1},
    {Call::get, "ID", "01"},
    {Call::first, "Part-number", nullptr, 2},
    {Call::get, "Part-number", "E16-25A"},
    {Call::get, "warehouse", "Warehouse11"},
    {Call::first, "Description", nullptr, 2},
    {Call::get, "Description", "Production-Class Widget A"},
    {Call::first, "Quantity", nullptr, 2},
    {Call::get, "Quantity", "16"},
    {Call::next, "ITEM", nullptr, 1},
    {Call::get, "ID", "02"},
    {Call::first, "Part-number", nullptr, 2},
    {Call::get, "Part-number", "E23-45B"},
    {Call::get, "warehouse", "Warehouse11"},
    {Call::first, "Description", nullptr, 2},
    {Call::get, "Description", "Production-Class Widget B"},
    {Call::first, "Quantity", nullptr, 2},
    {Call::get, "Quantity", "12"},
};

// Ten steps move and 14 fetch a value. One get call serves for both kinds of value: after the move
// to Customer, "Customer" fetches the group's text and "ID" its attribute.
static_assert(std::size(kReadSteps) == 24);
