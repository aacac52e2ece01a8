// The binding against the recording stand-in: one call each, true unless 0, values cut at NUL;
// and the narrow text it converts through.

#include <gtest/gtest.h>

#include "binding.h"
#include "kvzdll.h"
#include "narrow_text.h"
#include "recorder.h"
#include "shared_text.h"

using namespace Qt::Literals::StringLiterals;
using recorder::Call;
using Lines = std::vector<std::string>;

namespace {

// The tests install rules in the recorder that decide what a call answers and which bytes it hands
// out, call a binding procedure, then compare its result, the value it filled and the recorded
// calls. The recorder is shared by all tests of the program, so SetUp clears it before each test
// of this fixture. The tests of the text conversions alone use no recorder and do without the
// fixture.
class Binding : public ::testing::Test {
protected:
    void SetUp() override { recorder::Clear(); }
};

TEST_F(Binding, EachProcedureCallsItsEntryPointOnceWithItsArguments) {
    QString value;
    const std::pair<std::function<bool()>, std::string> cases[] = {
        {[] { return binding::NewFile(u"Order"_s); }, R"(KVZ_newFile("Order"))"},
        {[] { return binding::NewGroup(u"Date"_s); }, R"(KVZ_newGroup("Date"))"},
        {[] { return binding::NewAttribute(u"ID"_s); }, R"(KVZ_newAttribute("ID"))"},
        {[] { return binding::PutGroup(u"Date"_s, u"2000/1/1"_s); }, R"(KVZ_putGroup("Date", "2000/1/1"))"},
        {[] { return binding::PutAttribute(u"ID"_s, u"\u00e9"_s); },
         "KVZ_putAttribute(\"ID\", \"\xc3\xa9\")"},
        {[] { return binding::GetFirstGroup(u"ITEM"_s, 1); }, R"(KVZ_getFrstGroup("ITEM", 1))"},
        {[] { return binding::GetNextGroup(u"ITEM"_s, -2); }, R"(KVZ_getNextGroup("ITEM", -2))"},
        {[&] { return binding::GetAttribute(u"number"_s, value); }, R"(KVZ_getAttribute("number"))"},
        {[] { return binding::ReadXmlFile(u"Qarvex.xml"_s, u"Order"_s); },
         R"(KVZ_readFile("Qarvex.xml", "Order"))"},
        {[] { return binding::WriteXmlFile(u"Qarvex.xml"_s); }, R"(KVZ_writeFile("Qarvex.xml"))"},
        {[] { return binding::ResetDocument(); }, "KVZ_reset()"},
    };
    for (const auto& [procedure, line] : cases) {
        SCOPED_TRACE(line);
        for (const int32_t flag : {1, -1, 2, 0}) {
            recorder::Calls().clear();
            // The answers -1 and 2 rule out a procedure that compares with 1 or asks for a
            // positive flag: both must come back as true.
            recorder::SetAnswers([flag](const Call&, std::size_t) { return flag; });
            EXPECT_EQ(procedure(), flag != 0) << flag;
            // The whole record is compared, so a second call fails the test too, such as one that
            // fetches the error after the answer 0.
            EXPECT_EQ(recorder::Transcript(), Lines{line});
        }
    }
}

TEST(NarrowText, RoundTripsUtf8AndKeepsNuls) {
    const QString text = QString::fromUtf16(u"Grüße, \u20ac \U0001F600");
    const QByteArray narrow = binding::ToNarrow(text);
    // The literal is split because a hex escape takes in every hex digit behind it: joined, \x9f
    // and the e would be read as \x9fe.
    EXPECT_EQ(narrow, QByteArray("Gr\xc3\xbc\xc3\x9f"
                                 "e, \xe2\x82\xac \xf0\x9f\x98\x80"));
    EXPECT_EQ(binding::FromNarrow(narrow.constData(), narrow.size()), text);
    // The length 5 counts the NUL, and the text behind it must survive: cutting there is left to
    // TrimAtNul.
    EXPECT_EQ(binding::FromNarrow("ab\0cd", 5), QString::fromUtf16(u"ab\0cd", 5));
}

TEST(NarrowText, TakesSharedTextWithItsLength) {
    EXPECT_EQ(binding::TakeSharedText(SharedTextNew("v\0w", 3)), QString::fromUtf16(u"v\0w", 3));
    EXPECT_EQ(binding::TakeSharedText(nullptr), QString());
}

// The lengths 7 and 4 are passed because fromUtf16 would otherwise stop at the NUL itself, leaving
// TrimAtNul nothing to cut.
TEST(TrimAtNul, CutsAtTheFirstNul) {
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf16(u"abc\0def", 7), u"abc"_s},
        {QString::fromUtf16(u"\0abc", 4), QString()},
        {QString(), QString()},
        {u"no nul here"_s, u"no nul here"_s},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(binding::TrimAtNul(text), trimmed);
}

TEST_F(Binding, EveryValueStartsFromAFreshBuffer) {
    // The stand-in copies the bytes as given, without a NUL of its own: only a zero-filled new
    // buffer keeps the longer value from showing behind the shorter one.
    std::string next = std::string(200, 'L');
    // The rule holds next by reference, so assigning to it below changes what the second call
    // receives.
    recorder::SetValues([&](const std::string&) { return next; });
    QString value;
    ASSERT_TRUE(binding::GetAttribute(u"a"_s, value));
    EXPECT_EQ(value, QString(200, u'L'));
    next = "ab";
    ASSERT_TRUE(binding::GetAttribute(u"a"_s, value));
    // A buffer used again would show ab with 198 of the 200 L's behind it.
    EXPECT_EQ(value, u"ab"_s);
}

TEST_F(Binding, AFailedCallStillFillsTheValue) {
    recorder::SetAnswers([](const Call&, std::size_t) { return 0; });
    // Seven letters, the NUL and four letters make 12; without that length the string would end at
    // the NUL and the cut would go untested.
    recorder::SetValues([](const std::string&) { return std::string("partial\0rest", 12); });
    QString value = u"old"_s;
    EXPECT_FALSE(binding::GetAttribute(u"a"_s, value));
    EXPECT_EQ(value, u"partial"_s);
}

TEST_F(Binding, AValueThatFillsTheBufferComesBackWhole) {
    const std::pair<std::string, QString> cases[] = {
        {std::string(KVZ_VALUE_SIZE, 'x'), QString(KVZ_VALUE_SIZE, u'x')},
        // A buffer full of two-byte characters: half as many characters, and no padding behind them.
        {[] {
             std::string s;
             for (int i = 0; i < KVZ_VALUE_SIZE / 2; ++i) s += "\xc3\xa9";
             return s;
         }(),
         QString(KVZ_VALUE_SIZE / 2, QChar(0xe9))},
    };
    for (const auto& [bytes, expected] : cases) {
        // The rule keeps its own copy of the bytes, since it stays installed when this round of
        // the loop is over.
        recorder::SetValues([fill = bytes](const std::string&) { return fill; });
        QString value;
        ASSERT_TRUE(binding::GetAttribute(u"a"_s, value));
        EXPECT_EQ(value, expected);
    }
}

}  // namespace
