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

// Each test clicks a button of a real window and compares the recorded calls with a transcript
// file, and the text shown with the order's expected lines. The fixture builds the window first
// and then empties the record, so that places in the record count from the command's first call.
// Answer rules reject chosen calls by place or by name, while the value rule hands out the order's
// values in the sequence they are asked for.
Lines Transcript(const std::string& name) { return TestFileLines("window/transcripts/" + name); }

Lines Without(Lines lines, const std::string& line) {
    std::erase(lines, line);
    return lines;
}

// Rejects the call at the given place of the record (0: the command's first call).
recorder::AnswerRule RejectAt(std::size_t index) {
    // The place counts every recorded call, log calls and error fetches included. Just one place
    // is rejected, so the calls that a failure adds behind it do not shift the target.
    return [index](const recorder::Call&, std::size_t at) { return at == index ? 0 : 1; };
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::Clear();
        window_ = std::make_unique<Qarvex>();
        // Drops what building the window recorded; otherwise place 0 would not be the command's
        // first call and RejectAt would hit the wrong one.
        recorder::Calls().clear();
        recorder::SetLastError("the reason");
        AnswerTheOrderValues();
    }

    // The k-th value asked for is the value of the k-th line that a read of the order shows.
    void AnswerTheOrderValues() {
        values_ = OrderShownValues();
        asked_ = 0;
        // The attribute's name is ignored and the sequence alone decides. The remainder starts the
        // list over, so a second read gets the same values as the first; values_ must not be
        // empty.
        recorder::SetValues(
            [this](const std::string&) { return values_.at(asked_++ % values_.size()).value; });
    }

    void Write() { QTest::mouseClick(FindControl<QPushButton>(*window_, "Command1"), Qt::LeftButton); }
    void Read() { QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton); }
    void Type(const QString& text) { QTest::keyClicks(FindControl<QPlainTextEdit>(*window_, "Text6"), text); }

    TempFolder folder_;
    std::unique_ptr<Qarvex> window_;
    std::vector<ShownValue> values_;
    std::size_t asked_ = 0;
};

TEST_F(Commands, WriteMakesTheCallsOfItsTranscriptAndLogsNothing) {
    Write();
    // The record is taken without a prefix, so a Tolvix_P call would show up here as an extra
    // line.
    EXPECT_EQ(recorder::Transcript(), Transcript("write.calls"));
}

TEST_F(Commands, WriteTwiceMakesTheSameCallsTwice) {
    Write();
    Write();
    Lines twice = Transcript("write.calls");
    // A copy is needed because a vector's insert must not be given a range of that same vector.
    const Lines once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder::Transcript(), twice);
}

TEST_F(Commands, WriteStopsWhenNewFileFails) {
    recorder::SetAnswers(RejectAt(0));
    Write();
    EXPECT_EQ(recorder::Transcript(), Transcript("write_new_file_fails.calls"));
}

TEST_F(Commands, WriteLogsAFailedStepAndGoesOn) {
    recorder::SetAnswers(RejectAt(20));  // step 20, the first item's part number
    Write();
    const Lines calls = recorder::Transcript();
    EXPECT_EQ(recorder::Transcript("Tolvix_"), Lines{R"(Tolvix_P("[the reason]"))"});
    ASSERT_GT(calls.size(), 21u);
    EXPECT_EQ(calls[21], "KVZ_getLastError()") << "the error is fetched right after the failed step";
    // With the error fetches taken out, the calls equal those of a write without failures: the
    // failed step is neither repeated nor a reason to skip later ones.
    EXPECT_EQ(Without(recorder::Transcript("KVZ_"), "KVZ_getLastError()"), Transcript("write.calls"));
    EXPECT_EQ(window_->ShownText(), u"No reads yet"_s);
}

TEST_F(Commands, WriteLeavesTheWindowAlone) {
    Type(u"mine "_s);
    Write();
    // The typed text lands in front because the cursor of the new window stands at the start.
    EXPECT_EQ(window_->ShownText(), u"mine No reads yet"_s);
    // Failing the load leaves just the heading in Text6, which makes the read count visible by
    // itself.
    recorder::SetAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
    Read();
    EXPECT_EQ(window_->ShownText(), u"1st read"_s) << "the write counted as a read";
}

TEST_F(Commands, ReadListsEveryValueUnderTheHeading) {
    Read();
    EXPECT_EQ(recorder::Transcript(), Transcript("read.calls"));
    EXPECT_EQ(window_->ShownText(), u"1st read"_s + OrderValueLines());
}

TEST_F(Commands, ReadAgainReplacesTheLinesUnderTheNextHeading) {
    Read();
    Read();
    EXPECT_EQ(window_->ShownText(), u"2nd read"_s + OrderValueLines());
}

TEST_F(Commands, ReadHeadingCountsTheReads) {
    const std::map<int, QString> headings = {
        {1, u"1st read"_s},   {2, u"2nd read"_s},   {3, u"3rd read"_s},
        {4, u"4th read"_s},   {11, u"11th read"_s}, {21, u"21th read"_s},
        {22, u"22th read"_s}, {23, u"23th read"_s}, {101, u"101th read"_s}};
    // The count goes up even when the file does not load, so 101 short reads in one window reach
    // every heading listed. The ending follows the whole number: 1, 2 and 3 have their own, while
    // 21 takes th like 4.
    recorder::SetAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 0 : 1; });
    for (int run = 1; run <= 101; ++run) {
        Read();
        if (headings.contains(run)) {
            EXPECT_EQ(window_->ShownText(), headings.at(run)) << run;
        }
    }
}

TEST_F(Commands, ReadStopsWhenTheFileDoesNotLoad) {
    recorder::SetAnswers(RejectAt(0));
    Type(u"typed by the user"_s);
    Read();
    EXPECT_EQ(window_->ShownText(), u"1st read"_s);
    EXPECT_EQ(recorder::Transcript(), Transcript("read_file_fails.calls"));
}

// Each step rejected on its own: its line goes to the log at once, with its label; a value step
// adds no line to Text6; every other step and the reset still run.
TEST_F(Commands, ReadLogsAFailedStepWithItsLabelAndGoesOn) {
    const Lines readCalls = Transcript("read.calls");
    const Lines failureLines = Transcript("read_step_failures.txt");
    // The first call, which loads the file, and the last, the reset, have no line in the failures
    // file, hence the 2. Line step - 1 there belongs to call step of the transcript.
    ASSERT_EQ(failureLines.size(), readCalls.size() - 2);
    std::size_t valuesSoFar = 0;
    for (std::size_t step = 1; step <= failureLines.size(); ++step) {
        SCOPED_TRACE(readCalls[step]);
        // A new window starts its count again, so each round expects the heading 1st read.
        window_ = std::make_unique<Qarvex>();
        recorder::Calls().clear();
        recorder::SetAnswers(RejectAt(step));
        // Sets asked_ back to 0. A rejected value call still takes its value from the list, so the
        // values after it stay with their own lines.
        AnswerTheOrderValues();
        Read();

        const Lines calls = recorder::Transcript();
        ASSERT_GT(calls.size(), step + 1);
        EXPECT_EQ(calls[step + 1], "KVZ_getLastError()");
        EXPECT_EQ(recorder::Transcript("Tolvix_"), Lines{"Tolvix_P(\"" + failureLines[step - 1] + "\")"});
        EXPECT_EQ(Without(recorder::Transcript("KVZ_"), "KVZ_getLastError()"), readCalls);

        QStringList shown = (u"1st read"_s + OrderValueLines()).split(u"\r\n"_s);
        // Entry 0 is the heading, so the first value step removes entry 1, the second entry 2. The
        // counter goes up just for value steps; after any other failure all lines must still show.
        if (readCalls[step].starts_with("KVZ_getAttribute(")) shown.removeAt(qsizetype(++valuesSoFar));
        EXPECT_EQ(window_->ShownText(), shown.join(u"\r\n"_s));
    }
}

TEST_F(Commands, ReadCountOverflowIsARunTimeError) {
    QarvexTestSeam::SetReadCount(*window_, std::numeric_limits<int32_t>::max());
    // The click runs in a child process, which ends with the error's status; the count cannot go
    // past 2147483647 in an int32_t.
    EXPECT_EXIT(Read(), ::testing::ExitedWithCode(platform::kRuntimeErrorStatus), "run-time error: overflow");
}

}  // namespace
