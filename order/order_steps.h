#pragma once
// The order document as the two commands build and walk it: one row a library step, after the
// command's first call (NewFile("Order") or ReadXmlFile("Qarvex.xml", "Order")) and before its
// closing reset. Plain data, so that the library's tests, the fuzzers and the bench can walk the
// same steps through the C entry points.

#include <cstdint>

namespace order {

enum class Call {
    newGroup,
    newAttribute,
    putGroup,
    putAttribute,
    getFirstGroup,
    getNextGroup,
    getAttribute,
    writeFile
};

// What the window does with the step's answer: LogIfFailed or ShowOrLog.
enum class Report { logIfFailed, showOrLog };

struct Step {
    Call call;
    const char* name;
    const char* value = nullptr;  // what putGroup and putAttribute put
    int32_t level = 0;            // where getFirstGroup and getNextGroup look
    Report report = Report::logIfFailed;
    // Read labels are 15 characters, so that every " = " stands in one column of Text6.
    const char* label = "";
};

using enum Call;
using enum Report;

// After NewFile("Order"), which selects the root. A group is created empty and gets its text
// once selected; the level-2 groups belong to the ITEM selected at level 1.
inline constexpr Step kWriteSteps[] = {
    {newAttribute, "number"},
    {putAttribute, "number", "1234"},
    {newGroup, "Date"},
    {newGroup, "Customer"},
    {newGroup, "ITEM"},
    {newGroup, "ITEM"},
    {getFirstGroup, "Date", nullptr, 1},
    {putGroup, "Date", "2000/1/1"},
    {getFirstGroup, "Customer", nullptr, 1},
    {putGroup, "Customer", "Acme Ltd"},
    {newAttribute, "ID"},
    {putAttribute, "ID", "1234A"},
    {getFirstGroup, "ITEM", nullptr, 1},
    {newAttribute, "ID"},
    {putAttribute, "ID", "01"},
    {newGroup, "Part-number"},
    {newGroup, "Description"},
    {newGroup, "Quantity"},
    {getFirstGroup, "Part-number", nullptr, 2},
    {putGroup, "Part-number", "E16-25A"},
    {newAttribute, "warehouse"},
    {putAttribute, "warehouse", "Warehouse11"},
    {getFirstGroup, "Description", nullptr, 2},
    {putGroup, "Description", "Production-Class Widget A"},
    {getFirstGroup, "Quantity", nullptr, 2},
    {putGroup, "Quantity", "16"},
    // The second item: the first one again, then the next.
    {getFirstGroup, "ITEM", nullptr, 1},
    {getNextGroup, "ITEM", nullptr, 1},
    {newAttribute, "ID"},
    {putAttribute, "ID", "02"},
    {newGroup, "Part-number"},
    {newGroup, "Description"},
    {newGroup, "Quantity"},
    {getFirstGroup, "Part-number", nullptr, 2},
    {putGroup, "Part-number", "E23-45B"},
    {newAttribute, "warehouse"},
    {putAttribute, "warehouse", "Warehouse11"},
    {getFirstGroup, "Description", nullptr, 2},
    {putGroup, "Description", "Production-Class Widget B"},
    {getFirstGroup, "Quantity", nullptr, 2},
    {putGroup, "Quantity", "12"},
    {writeFile, "Qarvex.xml"},
};

// After ReadXmlFile("Qarvex.xml", "Order"). A group's own name fetches its text, any other name
// one of its attributes; selections are only logged, values shown.
inline constexpr Step kReadSteps[] = {
    {getAttribute, "number", nullptr, 0, showOrLog, "Order number   "},
    {getFirstGroup, "Date", nullptr, 1, logIfFailed, "  Date         "},
    {getAttribute, "Date", nullptr, 0, showOrLog, "  Date         "},
    {getFirstGroup, "Customer", nullptr, 1, logIfFailed, "  Customer     "},
    {getAttribute, "Customer", nullptr, 0, showOrLog, "  Customer     "},
    {getAttribute, "ID", nullptr, 0, showOrLog, "  Customer ID  "},
    {getFirstGroup, "ITEM", nullptr, 1, logIfFailed, "  ITEM         "},
    {getAttribute, "ID", nullptr, 0, showOrLog, "  ITEM ID      "},
    {getFirstGroup, "Part-number", nullptr, 2, logIfFailed, "    Part-number"},
    {getAttribute, "Part-number", nullptr, 0, showOrLog, "    Part-number"},
    {getAttribute, "warehouse", nullptr, 0, showOrLog, "     warehouse "},
    {getFirstGroup, "Description", nullptr, 2, logIfFailed, "    Description"},
    {getAttribute, "Description", nullptr, 0, showOrLog, "    Description"},
    {getFirstGroup, "Quantity", nullptr, 2, logIfFailed, "    Quantity   "},
    {getAttribute, "Quantity", nullptr, 0, showOrLog, "    Quantity   "},
    {getNextGroup, "ITEM", nullptr, 1, logIfFailed, "  ITEM         "},
    {getAttribute, "ID", nullptr, 0, showOrLog, "  ITEM ID      "},
    {getFirstGroup, "Part-number", nullptr, 2, logIfFailed, "    Part-number"},
    {getAttribute, "Part-number", nullptr, 0, showOrLog, "    Part-number"},
    {getAttribute, "warehouse", nullptr, 0, showOrLog, "     warehouse "},
    {getFirstGroup, "Description", nullptr, 2, logIfFailed, "    Description"},
    {getAttribute, "Description", nullptr, 0, showOrLog, "    Description"},
    {getFirstGroup, "Quantity", nullptr, 2, logIfFailed, "    Quantity   "},
    {getAttribute, "Quantity", nullptr, 0, showOrLog, "    Quantity   "},
};

}  // namespace order
