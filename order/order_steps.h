#pragma once
// The order document as the two commands build and walk it: one row a library step, after the
// command's first call (NewFile("Order") or ReadXmlFile("Qarvex.xml", "Order")) and before its
// closing reset. Plain data, so that the library's tests, the fuzzers and the bench can walk the
// same steps through the C entry points.

#include <cstdint>

namespace order {

enum class Call {
    kNewGroup,
    kNewAttribute,
    kPutGroup,
    kPutAttribute,
    kGetFirstGroup,
    kGetNextGroup,
    kGetAttribute,
    kWriteFile
};

// What the window does with the step's answer: LogIfFailed or ShowOrLog.
enum class Report { kLogIfFailed, kShowOrLog };

struct Step {
    Call call;
    const char* name;
    const char* value = nullptr;  // what kPutGroup and kPutAttribute put
    int32_t level = 0;            // where kGetFirstGroup and kGetNextGroup look
    Report report = Report::kLogIfFailed;
    // Read labels are 15 characters, so that every " = " stands in one column of Text6.
    const char* label = "";
};

using enum Call;
using enum Report;

// After NewFile("Order"), which selects the root. A group is created empty and gets its text
// once selected; the level-2 groups belong to the ITEM selected at level 1.
inline constexpr Step kWriteSteps[] = {
    {kNewAttribute, "number"},
    {kPutAttribute, "number", "1234"},
    {kNewGroup, "Date"},
    {kNewGroup, "Customer"},
    {kNewGroup, "ITEM"},
    {kNewGroup, "ITEM"},
    {kGetFirstGroup, "Date", nullptr, 1},
    {kPutGroup, "Date", "2000/1/1"},
    {kGetFirstGroup, "Customer", nullptr, 1},
    {kPutGroup, "Customer", "Acme Ltd"},
    {kNewAttribute, "ID"},
    {kPutAttribute, "ID", "1234A"},
    {kGetFirstGroup, "ITEM", nullptr, 1},
    {kNewAttribute, "ID"},
    {kPutAttribute, "ID", "01"},
    {kNewGroup, "Part-number"},
    {kNewGroup, "Description"},
    {kNewGroup, "Quantity"},
    {kGetFirstGroup, "Part-number", nullptr, 2},
    {kPutGroup, "Part-number", "E16-25A"},
    {kNewAttribute, "warehouse"},
    {kPutAttribute, "warehouse", "Warehouse11"},
    {kGetFirstGroup, "Description", nullptr, 2},
    {kPutGroup, "Description", "Production-Class Widget A"},
    {kGetFirstGroup, "Quantity", nullptr, 2},
    {kPutGroup, "Quantity", "16"},
    // The second item: the first one again, then the next.
    {kGetFirstGroup, "ITEM", nullptr, 1},
    {kGetNextGroup, "ITEM", nullptr, 1},
    {kNewAttribute, "ID"},
    {kPutAttribute, "ID", "02"},
    {kNewGroup, "Part-number"},
    {kNewGroup, "Description"},
    {kNewGroup, "Quantity"},
    {kGetFirstGroup, "Part-number", nullptr, 2},
    {kPutGroup, "Part-number", "E23-45B"},
    {kNewAttribute, "warehouse"},
    {kPutAttribute, "warehouse", "Warehouse11"},
    {kGetFirstGroup, "Description", nullptr, 2},
    {kPutGroup, "Description", "Production-Class Widget B"},
    {kGetFirstGroup, "Quantity", nullptr, 2},
    {kPutGroup, "Quantity", "12"},
    {kWriteFile, "Qarvex.xml"},
};

// After ReadXmlFile("Qarvex.xml", "Order"). A group's own name fetches its text, any other name
// one of its attributes; selections are only logged, values shown.
inline constexpr Step kReadSteps[] = {
    {kGetAttribute, "number", nullptr, 0, kShowOrLog, "Order number   "},
    {kGetFirstGroup, "Date", nullptr, 1, kLogIfFailed, "  Date         "},
    {kGetAttribute, "Date", nullptr, 0, kShowOrLog, "  Date         "},
    {kGetFirstGroup, "Customer", nullptr, 1, kLogIfFailed, "  Customer     "},
    {kGetAttribute, "Customer", nullptr, 0, kShowOrLog, "  Customer     "},
    {kGetAttribute, "ID", nullptr, 0, kShowOrLog, "  Customer ID  "},
    {kGetFirstGroup, "ITEM", nullptr, 1, kLogIfFailed, "  ITEM         "},
    {kGetAttribute, "ID", nullptr, 0, kShowOrLog, "  ITEM ID      "},
    {kGetFirstGroup, "Part-number", nullptr, 2, kLogIfFailed, "    Part-number"},
    {kGetAttribute, "Part-number", nullptr, 0, kShowOrLog, "    Part-number"},
    {kGetAttribute, "warehouse", nullptr, 0, kShowOrLog, "     warehouse "},
    {kGetFirstGroup, "Description", nullptr, 2, kLogIfFailed, "    Description"},
    {kGetAttribute, "Description", nullptr, 0, kShowOrLog, "    Description"},
    {kGetFirstGroup, "Quantity", nullptr, 2, kLogIfFailed, "    Quantity   "},
    {kGetAttribute, "Quantity", nullptr, 0, kShowOrLog, "    Quantity   "},
    {kGetNextGroup, "ITEM", nullptr, 1, kLogIfFailed, "  ITEM         "},
    {kGetAttribute, "ID", nullptr, 0, kShowOrLog, "  ITEM ID      "},
    {kGetFirstGroup, "Part-number", nullptr, 2, kLogIfFailed, "    Part-number"},
    {kGetAttribute, "Part-number", nullptr, 0, kShowOrLog, "    Part-number"},
    {kGetAttribute, "warehouse", nullptr, 0, kShowOrLog, "     warehouse "},
    {kGetFirstGroup, "Description", nullptr, 2, kLogIfFailed, "    Description"},
    {kGetAttribute, "Description", nullptr, 0, kShowOrLog, "    Description"},
    {kGetFirstGroup, "Quantity", nullptr, 2, kLogIfFailed, "    Quantity   "},
    {kGetAttribute, "Quantity", nullptr, 0, kShowOrLog, "    Quantity   "},
};

}  // namespace order
