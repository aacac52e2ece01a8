// The Click of Command1: builds the order document one library call at a time and saves it.

#include <functional>

#include "binding/kvzdll.h"
#include "window/qarvex.h"

using namespace Qt::Literals::StringLiterals;
using namespace KVZDLL;

void Qarvex::command1Click() {
    if (!NewFile(u"Order"_s)) {
        logFirstCallFailure();
        return;
    }

    // Every step runs, whatever the ones before it answered; the selections follow the tree:
    // the root, then each group of level 1, and the groups of the ITEM selected above them.
    const std::function<bool()> steps[] = {
        [] { return NewAttribute(u"number"_s); },
        [] { return PutAttribute(u"number"_s, u"1234"_s); },
        [] { return NewGroup(u"Date"_s); },
        [] { return NewGroup(u"Customer"_s); },
        [] { return NewGroup(u"ITEM"_s); },
        [] { return NewGroup(u"ITEM"_s); },
        [] { return GetFirstGroup(u"Date"_s, 1); },
        [] { return PutGroup(u"Date"_s, u"2000/1/1"_s); },
        [] { return GetFirstGroup(u"Customer"_s, 1); },
        [] { return PutGroup(u"Customer"_s, u"Acme Ltd"_s); },
        [] { return NewAttribute(u"ID"_s); },
        [] { return PutAttribute(u"ID"_s, u"1234A"_s); },
        [] { return GetFirstGroup(u"ITEM"_s, 1); },
        [] { return NewAttribute(u"ID"_s); },
        [] { return PutAttribute(u"ID"_s, u"01"_s); },
        [] { return NewGroup(u"Part-number"_s); },
        [] { return NewGroup(u"Description"_s); },
        [] { return NewGroup(u"Quantity"_s); },
        [] { return GetFirstGroup(u"Part-number"_s, 2); },
        [] { return PutGroup(u"Part-number"_s, u"E16-25A"_s); },
        [] { return NewAttribute(u"warehouse"_s); },
        [] { return PutAttribute(u"warehouse"_s, u"Warehouse11"_s); },
        [] { return GetFirstGroup(u"Description"_s, 2); },
        [] { return PutGroup(u"Description"_s, u"Production-Class Widget A"_s); },
        [] { return GetFirstGroup(u"Quantity"_s, 2); },
        [] { return PutGroup(u"Quantity"_s, u"16"_s); },
        // The second item: the first one again, then the next.
        [] { return GetFirstGroup(u"ITEM"_s, 1); },
        [] { return GetNextGroup(u"ITEM"_s, 1); },
        [] { return NewAttribute(u"ID"_s); },
        [] { return PutAttribute(u"ID"_s, u"02"_s); },
        [] { return NewGroup(u"Part-number"_s); },
        [] { return NewGroup(u"Description"_s); },
        [] { return NewGroup(u"Quantity"_s); },
        [] { return GetFirstGroup(u"Part-number"_s, 2); },
        [] { return PutGroup(u"Part-number"_s, u"E23-45B"_s); },
        [] { return NewAttribute(u"warehouse"_s); },
        [] { return PutAttribute(u"warehouse"_s, u"Warehouse11"_s); },
        [] { return GetFirstGroup(u"Description"_s, 2); },
        [] { return PutGroup(u"Description"_s, u"Production-Class Widget B"_s); },
        [] { return GetFirstGroup(u"Quantity"_s, 2); },
        [] { return PutGroup(u"Quantity"_s, u"12"_s); },
        [] { return WriteXmlFile(u"Qarvex.xml"_s); },
    };
    for (const auto& step : steps) {
        callOk = step();
        LogIfFailed(QString());
    }

    ResetDocument();
}
