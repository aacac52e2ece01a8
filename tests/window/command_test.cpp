// The write and read commands against the recording stand-ins: the calls they make, as the
// transcripts in transcripts/ hold them, what Text6 shows and what goes to the log.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <limits>
#include <map>
#include <memory>

#include "order_files.h"
#include "recorder.h"
#include "runtime_error.h"
#include "temp_folder.h"
#include "window_seam.h"

using namespace Qt::Literals::StringLiterals;
using Lines = std::vector<std::string>;

namespace {

Lines transcript(const std::string& name) { return testFileLines("window/transcripts/" + name); }

Lines without(Lines lines, const std::string& line) {
    std::erase(lines, line);
    return lines;
}

// Rejects the call at the given place of the record (0: the command's first call).
recorder::AnswerRule rejectAt(std::size_t index) {
    return [index](const recorder::Call&, std::size_t at) { return at == index ? 0 : 1; };
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::clear();
        window = std::make_unique<Qarvex>();
        recorder::calls().clear();
        recorder::setLastError("the reason");
        answerTheOrderValues();
    }

    // The k-th value asked for is the value of the k-th line that a read of the order shows.
    void answerTheOrderValues() {
        values = orderShownValues();
        asked = 0;
        recorder::setValues([this](const std::string&) { return values.at(asked++ % values.size()).value; });
    }

    void write() { QTest::mouseClick(control<QPushButton>(*window, "Command1"), Qt::LeftButton); }
    void read() { QTest::mouseClick(control<QPushButton>(*window, "Command2"), Qt::LeftButton); }
    void type(const QString& text) { QTest::keyClicks(control<QPlainTextEdit>(*window, "Text6"), text); }

    TempFolder folder;
    std::unique_ptr<Qarvex> window;
    std::vector<ShownValue> values;
    std::size_t asked = 0;
};

TEST_F(Commands, WriteMakesTheFortyFourCallsAndLogsNothing) {
    write();
    EXPECT_EQ(recorder::transcript(), transcript("write.calls"));
    EXPECT_EQ(recorder::transcript().size(), 44u);
}

TEST_F(Commands, WriteTwiceMakesTheSameCallsTwice) {
    write();
    write();
    Lines twice = transcript("write.calls");
    const Lines once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder::transcript(), twice);
}

TEST_F(Commands, WriteStopsWhenNewFileFails) {
    recorder::setAnswers(rejectAt(0));
    write();
    EXPECT_EQ(recorder::transcript(), transcript("write_new_file_fails.calls"));
}

TEST_F(Commands, WriteLogsAFailedStepAndGoesOn) {
    recorder::setAnswers(rejectAt(20));  // step 20, the first item's part number
    write();
    const Lines calls = recorder::transcript();
    EXPECT_EQ(recorder::transcript("Tolvix_"), Lines{R"(Tolvix_P("[the reason]"))"});
    ASSERT_GT(calls.size(), 21u);
    EXPECT_EQ(calls[21], "KVZ_getLastError()") << "the error is fetched right after the failed step";
    EXPECT_EQ(without(recorder::transcript("KVZ_"), "KVZ_getLastError()"), transcript("write.calls"));
    EXPECT_EQ(window->text6(), u"No reads yet"_s);
}

TEST_F(Commands, WriteLeavesTheWindowAlone) {
    type(u"mine "_s);
    write();
    EXPECT_EQ(window->text6(), u"mine No reads yet"_s);
    recorder::setAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
    read();
    EXPECT_EQ(window->text6(), u"1st read"_s) << "the write counted as a read";
}

TEST_F(Commands, ReadListsEveryValueUnderTheHeading) {
    read();
    EXPECT_EQ(recorder::transcript(), transcript("read.calls"));
    EXPECT_EQ(window->text6(), u"1st read"_s + orderValueLines());
}

TEST_F(Commands, ReadAgainReplacesTheLinesUnderTheNextHeading) {
    read();
    read();
    EXPECT_EQ(window->text6(), u"2nd read"_s + orderValueLines());
}

TEST_F(Commands, ReadHeadingCountsTheReads) {
    const std::map<int, QString> headings = {
        {1, u"1st read"_s},   {2, u"2nd read"_s},   {3, u"3rd read"_s},
        {4, u"4th read"_s},   {11, u"11th read"_s}, {21, u"21th read"_s},
        {22, u"22th read"_s}, {23, u"23th read"_s}, {101, u"101th read"_s}};
    recorder::setAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
    for (int run = 1; run <= 101; ++run) {
        read();
        if (headings.contains(run)) {
            EXPECT_EQ(window->text6(), headings.at(run)) << run;
        }
    }
}

TEST_F(Commands, ReadStopsWhenTheFileDoesNotLoad) {
    recorder::setAnswers(rejectAt(0));
    type(u"typed by the user"_s);
    read();
    EXPECT_EQ(window->text6(), u"1st read"_s);
    EXPECT_EQ(recorder::transcript(), transcript("read_file_fails.calls"));
}

// Each step rejected on its own: its line goes to the log at once, with its label; a value step
// adds no line to Text6; every other step and the reset still run.
TEST_F(Commands, ReadLogsAFailedStepWithItsLabelAndGoesOn) {
    const Lines readCalls = transcript("read.calls");
    const Lines failureLines = transcript("read_step_failures.txt");
    ASSERT_EQ(failureLines.size(), readCalls.size() - 2);
    std::size_t valuesSoFar = 0;
    for (std::size_t step = 1; step <= failureLines.size(); ++step) {
        SCOPED_TRACE(readCalls[step]);
        window = std::make_unique<Qarvex>();
        recorder::calls().clear();
        recorder::setAnswers(rejectAt(step));
        answerTheOrderValues();
        read();

        const Lines calls = recorder::transcript();
        ASSERT_GT(calls.size(), step + 1);
        EXPECT_EQ(calls[step + 1], "KVZ_getLastError()");
        EXPECT_EQ(recorder::transcript("Tolvix_"), Lines{"Tolvix_P(\"" + failureLines[step - 1] + "\")"});
        EXPECT_EQ(without(recorder::transcript("KVZ_"), "KVZ_getLastError()"), readCalls);

        QStringList shown = (u"1st read"_s + orderValueLines()).split(u"\r\n"_s);
        if (readCalls[step].starts_with("KVZ_getAttribute(")) shown.removeAt(qsizetype(++valuesSoFar));
        EXPECT_EQ(window->text6(), shown.join(u"\r\n"_s));
    }
}

TEST_F(Commands, ReadCountOverflowIsARunTimeError) {
    QarvexTestSeam::setReadCount(*window, std::numeric_limits<int32_t>::max());
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(platform::kRuntimeErrorStatus), "run-time error: overflow");
}

}  // namespace
