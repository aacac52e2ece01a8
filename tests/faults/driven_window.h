#pragma once
// The window with the real libraries, driven the way a user drives it, and what the fault tests
// ask of the document library behind it.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "kvzdll.h"
#include "narrow_text.h"
#include "window_seam.h"

class DrivenWindow : public Qarvex {
public:
    void Write() { QTest::mouseClick(FindControl<QPushButton>(*this, "Command1"), Qt::LeftButton); }
    void Read() { QTest::mouseClick(FindControl<QPushButton>(*this, "Command2"), Qt::LeftButton); }
};

// A command's closing reset has run: the library holds no document to select anything in.
inline void ExpectNoCurrentDocument() {
    EXPECT_EQ(KVZ_getFrstGroup("Order", 0), 0) << "a document is still current";
    EXPECT_EQ(binding::TakeSharedText(KVZ_getLastError()),
              QStringLiteral("no document to select group \"Order\" in"));
}
