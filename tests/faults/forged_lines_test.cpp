// Error texts with line breaks and other control characters, from the recording stand-in
// KVZDLL, written to the log by the real TLXDLL: every failed call is one line, never more.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <string>

#include "driven_window.h"
#include "order_files.h"
#include "recorder.h"
#include "temp_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ErrorText {
    const char* label;
    std::string text;     // what KVZ_getLastError answers
    std::string written;  // how it stands in its log line
};

void PrintTo(const ErrorText& error, std::ostream* out) { *out << error.label; }

const ErrorText kErrorTexts[] = {
    {"crLf", "cannot read\r\n2026-12-22 09:15:02.117       KVZDLL date forged",
     "cannot read\\r\\n2026-12-22 09:15:02.117       KVZDLL date forged"},
    {"lineFeed", "one\ntwo", "one\\ntwo"},
    {"carriageReturn", "shown\rhidden", "shown\\rhidden"},
    {"otherControls", "tab\t vt\v ff\f bell\a esc\x1b[2K del\x7f",
     "tab\\t vt\\x0b ff\\x0c bell\\x07 esc\\x1b[2K del\\x7f"},
    // Doubled, so that a backslash and an n in the text never read as an escaped line feed.
    {"backslashes", "C:\\new\\r", "C:\\\\new\\\\r"},
    // NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR: line breaks to readers that know Unicode.
    {"unicodeLineBreaks",
     "one\xc2\x85two\xe2\x80\xa8three\xe2\x80\xa9"
     "four",
     "one\\u0085two\\u2028three\\u2029four"},
};

class ForgedLineTest : public ::testing::TestWithParam<ErrorText> {
protected:
    TempFolder folder_;
};

TEST_P(ForgedLineTest, EveryFailedCallIsOneLine) {
    const ErrorText& error = GetParam();
    recorder::Clear();
    DrivenWindow window;
    recorder::SetLastError(error.text);
    // The write's first call fails: its line is the bare text. Every step of the read fails: 24
    // lines, each a 15-character label and the text in brackets.
    recorder::SetAnswers(
        [](const recorder::Call& call, std::size_t) { return call.name == "KVZ_readFile" ? 1 : 0; });
    window.Write();
    window.Read();

    const QStringList lines = LogLines(u"Qarvex.log"_s);
    ASSERT_EQ(lines.size(), 1 + 1 + 24);
    const QString written = QString::fromStdString(error.written);
    EXPECT_EQ(lines[1], written);
    for (qsizetype step = 2; step < lines.size(); ++step) {
        EXPECT_EQ(lines[step].mid(15), u"["_s + written + u"]"_s) << step;
    }

    QFile log(u"Qarvex.log"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const auto rawControl = [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7f; };
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), rawControl))
        << "a control character other than the line feeds stands in the log";
    const QString text = QString::fromUtf8(bytes);
    for (const char16_t lineBreak : {u'\u0085', u'\u2028', u'\u2029'}) {
        EXPECT_FALSE(text.contains(QChar(lineBreak)))
            << "U+" << std::hex << int(lineBreak) << " stands in the log";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ForgedLineTest, ::testing::ValuesIn(kErrorTexts),
                         [](const ::testing::TestParamInfo<ErrorText>& info) { return info.param.label; });

}  // namespace
