// The binding against the recording stand-in: one call each, true unless 0, values cut at NUL.

#include <gtest/gtest.h>

#include "binding/kvzdll.h"
#include "recorder.h"

using namespace Qt::Literals::StringLiterals;
using recorder::Call;
using Lines = std::vector<std::string>;

namespace {

class Binding : public ::testing::Test {
protected:
    void SetUp() override { recorder::clear(); }
};

TEST_F(Binding, EachProcedureCallsItsEntryPointOnceWithItsArguments) {
    QString value;
    const std::pair<std::function<bool()>, std::string> cases[] = {
        {[] { return KVZDLL::NewFile(u"Order"_s); }, R"(KVZ_newFile("Order"))"},
        {[] { return KVZDLL::NewGroup(u"Date"_s); }, R"(KVZ_newGroup("Date"))"},
        {[] { return KVZDLL::NewAttribute(u"ID"_s); }, R"(KVZ_newAttribute("ID"))"},
        {[] { return KVZDLL::PutGroup(u"Date"_s, u"2000/1/1"_s); }, R"(KVZ_putGroup("Date", "2000/1/1"))"},
        {[] { return KVZDLL::PutAttribute(u"ID"_s, u"\u00e9"_s); }, "KVZ_putAttribute(\"ID\", \"\xc3\xa9\")"},
        {[] { return KVZDLL::GetFirstGroup(u"ITEM"_s, 1); }, R"(KVZ_getFrstGroup("ITEM", 1))"},
        {[] { return KVZDLL::GetNextGroup(u"ITEM"_s, -2); }, R"(KVZ_getNextGroup("ITEM", -2))"},
        {[&] { return KVZDLL::GetAttribute(u"number"_s, value); }, R"(KVZ_getAttribute("number"))"},
        {[] { return KVZDLL::ReadXmlFile(u"Qarvex.xml"_s, u"Order"_s); },
         R"(KVZ_readFile("Qarvex.xml", "Order"))"},
        {[] { return KVZDLL::WriteXmlFile(u"Qarvex.xml"_s); }, R"(KVZ_writeFile("Qarvex.xml"))"},
        {[] { return KVZDLL::ResetDocument(); }, "KVZ_reset()"},
    };
    for (const auto& [procedure, line] : cases) {
        SCOPED_TRACE(line);
        for (const int32_t flag : {1, -1, 2, 0}) {
            recorder::calls().clear();
            recorder::setAnswers([flag](const Call&, std::size_t) { return flag; });
            EXPECT_EQ(procedure(), flag != 0) << flag;
            EXPECT_EQ(recorder::transcript(), Lines{line});
        }
    }
}

TEST(TrimAtNul, CutsAtTheFirstNul) {
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf16(u"abc\0def", 7), u"abc"_s},
        {QString::fromUtf16(u"\0abc", 4), QString()},
        {QString(), QString()},
        {u"no nul here"_s, u"no nul here"_s},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(KVZDLL::TrimAtNul(text), trimmed);
}

TEST_F(Binding, EveryValueStartsFromAFreshBuffer) {
    // The stand-in copies the bytes as given, without a NUL of its own: only a zero-filled new
    // buffer keeps the longer value from showing behind the shorter one.
    std::string next = std::string(200, 'L');
    recorder::setValues([&](const std::string&) { return next; });
    QString value;
    ASSERT_TRUE(KVZDLL::GetAttribute(u"a"_s, value));
    EXPECT_EQ(value, QString(200, u'L'));
    next = "ab";
    ASSERT_TRUE(KVZDLL::GetAttribute(u"a"_s, value));
    EXPECT_EQ(value, u"ab"_s);
}

TEST_F(Binding, AFailedCallStillFillsTheValue) {
    recorder::setAnswers([](const Call&, std::size_t) { return 0; });
    recorder::setValues([](const std::string&) { return std::string("partial\0rest", 12); });
    QString value = u"old"_s;
    EXPECT_FALSE(KVZDLL::GetAttribute(u"a"_s, value));
    EXPECT_EQ(value, u"partial"_s);
}

TEST_F(Binding, AValueThatFillsTheBufferComesBackWhole) {
    const std::pair<std::string, QString> cases[] = {
        {std::string(256, 'x'), QString(256, u'x')},
        // 256 bytes of two-byte characters: 128 characters, and no padding behind them.
        {[] {
             std::string s;
             for (int i = 0; i < 128; ++i) s += "\xc3\xa9";
             return s;
         }(),
         QString(128, QChar(0xe9))},
    };
    for (const auto& [bytes, expected] : cases) {
        recorder::setValues([&](const std::string&) { return bytes; });
        QString value;
        ASSERT_TRUE(KVZDLL::GetAttribute(u"a"_s, value));
        EXPECT_EQ(value, expected);
    }
}

}  // namespace
