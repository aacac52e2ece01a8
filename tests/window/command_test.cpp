// The write and read commands against the recording stand-ins.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <limits>
#include <memory>

#include "platform/runtime_error.h"
#include "recorder.h"
#include "temp_folder.h"
#include "window_probe.h"

using namespace Qt::Literals::StringLiterals;
using recorder::Call;
using Calls = std::vector<Call>;

namespace {

const Calls kWriteSteps = {
    {"KVZ_newAttribute", {"number"}},
    {"KVZ_putAttribute", {"number", "1234"}},
    {"KVZ_newGroup", {"Date"}},
    {"KVZ_newGroup", {"Customer"}},
    {"KVZ_newGroup", {"ITEM"}},
    {"KVZ_newGroup", {"ITEM"}},
    {"KVZ_getFrstGroup", {"Date", "1"}},
    {"KVZ_putGroup", {"Date", "2000/1/1"}},
    {"KVZ_getFrstGroup", {"Customer", "1"}},
    {"KVZ_putGroup", {"Customer", "Acme Ltd"}},
    {"KVZ_newAttribute", {"ID"}},
    {"KVZ_putAttribute", {"ID", "1234A"}},
    {"KVZ_getFrstGroup", {"ITEM", "1"}},
    {"KVZ_newAttribute", {"ID"}},
    {"KVZ_putAttribute", {"ID", "01"}},
    {"KVZ_newGroup", {"Part-number"}},
    {"KVZ_newGroup", {"Description"}},
    {"KVZ_newGroup", {"Quantity"}},
    {"KVZ_getFrstGroup", {"Part-number", "2"}},
    {"KVZ_putGroup", {"Part-number", "E16-25A"}},
    {"KVZ_newAttribute", {"warehouse"}},
    {"KVZ_putAttribute", {"warehouse", "Warehouse11"}},
    {"KVZ_getFrstGroup", {"Description", "2"}},
    {"KVZ_putGroup", {"Description", "Production-Class Widget A"}},
    {"KVZ_getFrstGroup", {"Quantity", "2"}},
    {"KVZ_putGroup", {"Quantity", "16"}},
    {"KVZ_getFrstGroup", {"ITEM", "1"}},
    {"KVZ_getNextGroup", {"ITEM", "1"}},
    {"KVZ_newAttribute", {"ID"}},
    {"KVZ_putAttribute", {"ID", "02"}},
    {"KVZ_newGroup", {"Part-number"}},
    {"KVZ_newGroup", {"Description"}},
    {"KVZ_newGroup", {"Quantity"}},
    {"KVZ_getFrstGroup", {"Part-number", "2"}},
    {"KVZ_putGroup", {"Part-number", "E23-45B"}},
    {"KVZ_newAttribute", {"warehouse"}},
    {"KVZ_putAttribute", {"warehouse", "Warehouse11"}},
    {"KVZ_getFrstGroup", {"Description", "2"}},
    {"KVZ_putGroup", {"Description", "Production-Class Widget B"}},
    {"KVZ_getFrstGroup", {"Quantity", "2"}},
    {"KVZ_putGroup", {"Quantity", "12"}},
    {"KVZ_writeFile", {"Qarvex.xml"}},
};

// The read's 24 steps: the call, and the label its line or its log line carries.
struct ReadStep {
    Call call;
    std::string label;
};
const std::vector<ReadStep> kReadSteps = {
    {{"KVZ_getAttribute", {"number"}}, "Order number   "},
    {{"KVZ_getFrstGroup", {"Date", "1"}}, "  Date         "},
    {{"KVZ_getAttribute", {"Date"}}, "  Date         "},
    {{"KVZ_getFrstGroup", {"Customer", "1"}}, "  Customer     "},
    {{"KVZ_getAttribute", {"Customer"}}, "  Customer     "},
    {{"KVZ_getAttribute", {"ID"}}, "  Customer ID  "},
    {{"KVZ_getFrstGroup", {"ITEM", "1"}}, "  ITEM         "},
    {{"KVZ_getAttribute", {"ID"}}, "  ITEM ID      "},
    {{"KVZ_getFrstGroup", {"Part-number", "2"}}, "    Part-number"},
    {{"KVZ_getAttribute", {"Part-number"}}, "    Part-number"},
    {{"KVZ_getAttribute", {"warehouse"}}, "     warehouse "},
    {{"KVZ_getFrstGroup", {"Description", "2"}}, "    Description"},
    {{"KVZ_getAttribute", {"Description"}}, "    Description"},
    {{"KVZ_getFrstGroup", {"Quantity", "2"}}, "    Quantity   "},
    {{"KVZ_getAttribute", {"Quantity"}}, "    Quantity   "},
    {{"KVZ_getNextGroup", {"ITEM", "1"}}, "  ITEM         "},
    {{"KVZ_getAttribute", {"ID"}}, "  ITEM ID      "},
    {{"KVZ_getFrstGroup", {"Part-number", "2"}}, "    Part-number"},
    {{"KVZ_getAttribute", {"Part-number"}}, "    Part-number"},
    {{"KVZ_getAttribute", {"warehouse"}}, "     warehouse "},
    {{"KVZ_getFrstGroup", {"Description", "2"}}, "    Description"},
    {{"KVZ_getAttribute", {"Description"}}, "    Description"},
    {{"KVZ_getFrstGroup", {"Quantity", "2"}}, "    Quantity   "},
    {{"KVZ_getAttribute", {"Quantity"}}, "    Quantity   "},
};

Calls writeCalls() {
    Calls calls{{"KVZ_newFile", {"Order"}}};
    calls.insert(calls.end(), kWriteSteps.begin(), kWriteSteps.end());
    calls.push_back({"KVZ_reset", {}});
    return calls;
}

Calls readCalls() {
    Calls calls{{"KVZ_readFile", {"Qarvex.xml", "Order"}}};
    for (const ReadStep& step : kReadSteps) calls.push_back(step.call);
    calls.push_back({"KVZ_reset", {}});
    return calls;
}

// Every value a NUL-terminated text made from the name it was asked for.
std::string valueOf(const std::string& name) { return "<" + name + ">" + std::string(1, '\0'); }

// Rejects the call at the given place of the record (0: the command's first call).
recorder::AnswerRule rejectAt(std::size_t index) {
    return [index](const Call&, std::size_t at) { return at == index ? 0 : 1; };
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::clear();
        window = std::make_unique<WindowProbe>();
        recorder::calls().clear();
        recorder::setLastError("the reason");
        recorder::setValues(valueOf);
    }
    void write() { QTest::mouseClick(window->Command1, Qt::LeftButton); }
    void read() { QTest::mouseClick(window->Command2, Qt::LeftButton); }

    TempFolder folder;
    std::unique_ptr<WindowProbe> window;
};

TEST_F(Commands, WriteMakesTheFortyFourCallsAndLogsNothing) {
    write();
    EXPECT_EQ(recorder::calls(), writeCalls());
    EXPECT_EQ(recorder::calls().size(), 44u);
}

TEST_F(Commands, WriteTwiceMakesTheSameCallsTwice) {
    write();
    write();
    Calls twice = writeCalls();
    const Calls once = writeCalls();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder::calls(), twice);
}

TEST_F(Commands, WriteStopsWhenNewFileFails) {
    recorder::setAnswers(rejectAt(0));
    write();
    EXPECT_EQ(recorder::calls(),
              (Calls{{"KVZ_newFile", {"Order"}}, {"KVZ_getLastError", {}}, {"Tolvix_P", {"the reason"}}}));
}

TEST_F(Commands, WriteLogsAFailedStepAndGoesOn) {
    recorder::setAnswers(rejectAt(20));  // step 20, the first item's part number
    write();
    Calls expected = writeCalls();
    expected.insert(expected.begin() + 21, {{"KVZ_getLastError", {}}, {"Tolvix_P", {"[the reason]"}}});
    EXPECT_EQ(recorder::calls(), expected);
    EXPECT_EQ(recorder::callsOf("Tolvix_"), (Calls{{"Tolvix_P", {"[the reason]"}}}));
}

TEST_F(Commands, WriteLeavesTheWindowAlone) {
    window->setText6(u"mine"_s);
    window->lastValue = u"kept"_s;
    window->readCount = 7;
    write();
    EXPECT_EQ(window->text6(), u"mine"_s);
    EXPECT_EQ(window->lastValue, u"kept"_s);
    EXPECT_EQ(window->readCount, 7);
}

TEST_F(Commands, ReadListsEveryValueUnderTheHeading) {
    read();
    EXPECT_EQ(recorder::calls(), readCalls());
    QString expected = u"1st read"_s;
    for (const ReadStep& step : kReadSteps) {
        if (step.call.name == "KVZ_getAttribute") {
            expected += u"\r\n"_s + QString::fromStdString(step.label) + u" = <"_s +
                        QString::fromStdString(step.call.args[0]) + u">"_s;
        }
    }
    EXPECT_EQ(window->text6(), expected);
    EXPECT_EQ(window->text6().count(u"\r\n"_s), 14);
}

TEST_F(Commands, ReadHeadingCountsTheReads) {
    const std::pair<int, QString> headings[] = {
        {1, u"1st read"_s},   {2, u"2nd read"_s},   {3, u"3rd read"_s},
        {4, u"4th read"_s},   {11, u"11th read"_s}, {21, u"21th read"_s},
        {22, u"22th read"_s}, {23, u"23th read"_s}, {101, u"101th read"_s}};
    recorder::setAnswers([](const Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
    for (const auto& [run, heading] : headings) {
        window->readCount = run - 1;
        read();
        EXPECT_EQ(window->readCount, run);
        EXPECT_EQ(window->text6(), heading);
    }
}

TEST_F(Commands, ReadStopsWhenTheFileDoesNotLoad) {
    recorder::setAnswers(rejectAt(0));
    window->setText6(u"typed by the user"_s);
    read();
    EXPECT_EQ(window->text6(), u"1st read"_s);
    EXPECT_EQ(recorder::calls(), (Calls{{"KVZ_readFile", {"Qarvex.xml", "Order"}},
                                        {"KVZ_getLastError", {}},
                                        {"Tolvix_P", {"the reason"}}}));
}

// Each step rejected on its own: a selection logs, a value logs and adds no line; the rest runs.
TEST_F(Commands, ReadLogsAFailedStepWithItsLabelAndGoesOn) {
    for (std::size_t step = 1; step <= kReadSteps.size(); ++step) {
        SCOPED_TRACE(step);
        recorder::calls().clear();
        recorder::setAnswers(rejectAt(step));
        read();
        Calls expected = readCalls();
        const std::string line = kReadSteps[step - 1].label + "[the reason]";
        expected.insert(expected.begin() + long(step) + 1, {{"KVZ_getLastError", {}}, {"Tolvix_P", {line}}});
        EXPECT_EQ(recorder::calls(), expected);
        const bool valueStep = kReadSteps[step - 1].call.name == "KVZ_getAttribute";
        EXPECT_EQ(window->text6().count(u"\r\n"_s), valueStep ? 13 : 14);
    }
}

TEST_F(Commands, ReadCountOverflowIsARunTimeError) {
    window->readCount = std::numeric_limits<int32_t>::max();
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(platform::kRuntimeErrorStatus), "run-time error: overflow");
}

}  // namespace
