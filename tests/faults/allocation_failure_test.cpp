// Running out of memory in any entry point of either library: each allocation a call makes is
// failed in turn, and each time the call either does all it was asked or answers 0 with an error
// text, leaving the document, its selection, the files and the log as they were.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "failing_allocator.h"
#include "file_bytes.h"
#include "kvzdll.h"
#include "temp_folder.h"
#include "tlxdll.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOrder =
    "<?xml version=\"1.0\"?>\n<Order><!--kept--><Item ID=\"01\"><Quantity>12</Quantity></Item>"
    "<Item ID=\"02\"/></Order>\n";

std::string Bytes(const char* file) { return fs::exists(file) ? FileBytes(file) : std::string("(none)"); }

// What a user of the library can see of it: the files of the folder, the document as a write
// gives it, and where a comment added then goes (which group is selected, if any).
std::string Observed() {
    std::string seen;
    for (const auto& entry : fs::directory_iterator(".")) seen += entry.path().filename().string() + ' ';
    seen += Bytes("Qarvex.xml") + Bytes("Qarvex.log");
    seen += std::to_string(KVZ_writeFile("seen.xml")) + Bytes("seen.xml");
    seen += std::to_string(KVZ_newComment("here")) + std::to_string(KVZ_writeFile("seen.xml")) +
            Bytes("seen.xml");
    fs::remove("seen.xml");
    return seen;
}

std::string LastError() {
    char* text = KVZ_getLastError();
    std::string copy = text != nullptr ? text : "";
    KVZ_freeText(text);
    return copy;
}

struct Sweep {
    const char* label;
    // Puts the library and the folder in the state the call starts from.
    void (*setUp)();
    int32_t (*call)();
    // Whether a failure leaves an error text (the log library has none).
    bool explained = true;
};

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << sweep.label; }

void NoDocument() { PutFileBytes("Qarvex.xml", kOrder); }

// Qarvex.xml read, the second Item and its attribute selected, the log open.
void ItemSelected() {
    PutFileBytes("Qarvex.xml", kOrder);
    KVZ_readFile("Qarvex.xml", "Order");
    KVZ_getFrstGroup("Item", 1);
    KVZ_getNextGroup("Item", 1);
    Tolvix_InitStd("Qarvex", "Qarvex");
}

// What one call under a failed allocation answered and left.
struct Outcome {
    long nth;
    int32_t answer;
    std::string error;
    std::string observed;
};

// The sweep runs in a process of its own, as a program's first calls do, and before the call is
// ever made whole: some storage is had only once a process.
void RunSweep(const Sweep& sweep) {
    const auto start = [&sweep] {
        KVZ_reset();
        Tolvix_Term();
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        sweep.setUp();
    };
    std::vector<Outcome> outcomes;
    for (long nth = 1;; ++nth) {
        start();
        failing_allocator::FailNth(nth);
        const int32_t answer = sweep.call();
        const bool failed = failing_allocator::Disarm();
        if (!failed) break;
        outcomes.push_back({nth, answer, answer == 0 ? LastError() : "", Observed()});
    }
    start();
    const std::string before = Observed();
    start();
    ASSERT_EQ(sweep.call(), 1) << LastError();
    const std::string done = Observed();

    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE("allocation " + std::to_string(outcome.nth) + " failed");
        if (outcome.answer == 0) {
            EXPECT_TRUE(!sweep.explained || !outcome.error.empty());
            EXPECT_EQ(outcome.observed, before);
        } else {
            EXPECT_EQ(outcome.observed, done);
        }
    }
}

class AllocationFailure : public ::testing::TestWithParam<Sweep> {
protected:
    TempFolder folder_;
};

TEST_P(AllocationFailure, LeavesAllAsItWasOrDoesItAll) {
    EXPECT_TRUE(RunInChild([] { RunSweep(GetParam()); }, std::chrono::seconds(60)));
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCalls, AllocationFailure,
    ::testing::Values(
        Sweep{"newFile", NoDocument, [] { return KVZ_newFile("Order"); }},
        Sweep{"readFile", NoDocument, [] { return KVZ_readFile("Qarvex.xml", "Order"); }},
        Sweep{"writeFile", ItemSelected, [] { return KVZ_writeFile("Qarvex.xml"); }},
        Sweep{"newGroup", ItemSelected, [] { return KVZ_newGroup("Note"); }},
        Sweep{"newGrpPutVal", ItemSelected, [] { return KVZ_newGrpPutVal("Note", "a long text"); }},
        Sweep{"newAttribute", ItemSelected, [] { return KVZ_newAttribute("Kind"); }},
        Sweep{"newAttPutVal", ItemSelected, [] { return KVZ_newAttPutVal("Kind", "spare"); }},
        Sweep{"putAttribute", ItemSelected, [] { return KVZ_putAttribute("ID", "03"); }},
        Sweep{"putGroup", ItemSelected, [] { return KVZ_putGroup("Item", "text"); }},
        Sweep{"getFrstGroup", ItemSelected, [] { return KVZ_getFrstGroup("Item", 1); }},
        Sweep{"getLastGroup", ItemSelected, [] { return KVZ_getLastGroup("Item", 1); }},
        Sweep{"getNextGroup at the end", ItemSelected, [] { return 1 - KVZ_getNextGroup("Item", 1); }},
        Sweep{"newComment", ItemSelected, [] { return KVZ_newComment("a note"); }},
        Sweep{"delComment",
              [] {
                  ItemSelected();
                  KVZ_getFrstGroup("Order", 0);
              },
              [] { return KVZ_delComment("kept"); }},
        Sweep{"delAttribute", ItemSelected, [] { return KVZ_delAttribute("ID"); }},
        Sweep{"delGroup", ItemSelected, [] { return KVZ_delGroup("Item"); }},
        Sweep{"reset", ItemSelected, [] { return KVZ_reset(); }},
        Sweep{"getAttribute", ItemSelected,
              [] {
                  char value[KVZ_VALUE_SIZE];
                  return KVZ_getAttribute("ID", value);
              }}),
    [](const auto& info) {
        std::string name = info.param.label;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        return name;
    });

INSTANTIATE_TEST_SUITE_P(
    LogCalls, AllocationFailure,
    ::testing::Values(Sweep{"InitStd", NoDocument, [] { return Tolvix_InitStd("Qarvex", "Qarvex"); }, false},
                      Sweep{"P", ItemSelected, [] { return Tolvix_P("a line\twith a tab"); }, false},
                      Sweep{"Term", ItemSelected, [] { return Tolvix_Term(); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
