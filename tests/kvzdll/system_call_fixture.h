#pragma once
// A test of the document library that may replace entries of its table of system calls; the real
// calls are back after it.

#include "kvzdll_fixture.h"
#include "system_calls.h"

class SystemCallTest : public KvzdllTest {
protected:
    void TearDown() override {
        kvzdll::systemCalls = real_;
        KvzdllTest::TearDown();
    }

private:
    kvzdll::SystemCalls real_ = kvzdll::systemCalls;
};
