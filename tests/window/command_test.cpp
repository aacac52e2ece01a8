// The write and read commands against the recording stand-ins.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <limits>
#include <memory>

#include "order_steps.h"
#include "platform/runtime_error.h"
#include "recorder.h"
#include "temp_folder.h"
#include "window_probe.h"

using namespace Qt::Literals::StringLiterals;
using Calls = std::vector<recorder::Call>;

namespace {

// A step of the commands as the recording stand-in sees it.
recorder::Call recorded(const Step& step) {
    const std::string name = step.name;
    switch (step.call) {
        case Call::newGroup: return {"KVZ_newGroup", {name}};
        case Call::newAttribute: return {"KVZ_newAttribute", {name}};
        case Call::putGroup: return {"KVZ_putGroup", {name, step.value}};
        case Call::putAttribute: return {"KVZ_putAttribute", {name, step.value}};
        case Call::first: return {"KVZ_getFrstGroup", {name, std::to_string(step.level)}};
        case Call::next: return {"KVZ_getNextGroup", {name, std::to_string(step.level)}};
        case Call::get: return {"KVZ_getAttribute", {name}};
        case Call::write: return {"KVZ_writeFile", {name}};
    }
    return {};
}

// The label that each of the read's 24 steps shows its value under, or logs its failure with.
const std::string kReadLabels[] = {
    "Order number   ", "  Date         ", "  Date         ", "  Customer     ", "  Customer     ",
    "  Customer ID  ", "  ITEM         ", "  ITEM ID      ", "    Part-number", "    Part-number",
    "     warehouse ", "    Description", "    Description", "    Quantity   ", "    Quantity   ",
    "  ITEM         ", "  ITEM ID      ", "    Part-number", "    Part-number", "     warehouse ",
    "    Description", "    Description", "    Quantity   ", "    Quantity   ",
};
static_assert(std::size(kReadLabels) == std::size(kReadSteps));

Calls writeCalls() {
    Calls calls{{"KVZ_newFile", {"Order"}}};
    for (const Step& step : kWriteSteps) calls.push_back(recorded(step));
    calls.push_back({"KVZ_reset", {}});
    return calls;
}

Calls readCalls() {
    Calls calls{{"KVZ_readFile", {"Qarvex.xml", "Order"}}};
    for (const Step& step : kReadSteps) calls.push_back(recorded(step));
    calls.push_back({"KVZ_reset", {}});
    return calls;
}

// Every value a NUL-terminated text made from the name it was asked for.
std::string valueOf(const std::string& name) { return "<" + name + ">" + std::string(1, '\0'); }

// Rejects the call at the given place of the record (0: the command's first call).
recorder::AnswerRule rejectAt(std::size_t index) {
    return [index](const recorder::Call&, std::size_t at) { return at == index ? 0 : 1; };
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
    for (std::size_t i = 0; i < std::size(kReadSteps); ++i) {
        if (kReadSteps[i].call == Call::get) {
            expected += u"\r\n"_s + QString::fromStdString(kReadLabels[i]) + u" = <"_s +
                        QString::fromUtf8(kReadSteps[i].name) + u">"_s;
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
    recorder::setAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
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
    for (std::size_t step = 1; step <= std::size(kReadSteps); ++step) {
        SCOPED_TRACE(step);
        recorder::calls().clear();
        recorder::setAnswers(rejectAt(step));
        read();
        Calls expected = readCalls();
        const std::string line = kReadLabels[step - 1] + "[the reason]";
        expected.insert(expected.begin() + long(step) + 1, {{"KVZ_getLastError", {}}, {"Tolvix_P", {line}}});
        EXPECT_EQ(recorder::calls(), expected);
        const bool valueStep = kReadSteps[step - 1].call == Call::get;
        EXPECT_EQ(window->text6().count(u"\r\n"_s), valueStep ? 13 : 14);
    }
}

TEST_F(Commands, ReadCountOverflowIsARunTimeError) {
    window->readCount = std::numeric_limits<int32_t>::max();
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(platform::kRuntimeErrorStatus), "run-time error: overflow");
}

}  // namespace
