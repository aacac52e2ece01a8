// Calls that break the rules are refused with a reason, and never crash.

#include <array>
#include <functional>

#include "kvzdll_fixture.h"

namespace {

class MisuseTest : public KvzdllTest {
protected:
    void SetUp() override {
        KvzdllTest::SetUp();
        ASSERT_TRUE(Ok(KVZ_newFile("Order")));
        ASSERT_TRUE(Ok(KVZ_newGroup("Customer")));
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("Customer", 1)));
        ASSERT_TRUE(Ok(KVZ_newAttribute("ID")));
        ASSERT_TRUE(Ok(KVZ_putGroup("Customer", "Acme Ltd")));
    }
};

TEST_F(MisuseTest, PutGroupNamesTheSelectedGroup) {
    EXPECT_EQ(Failure(KVZ_putGroup("Order", "x")), "the selected group is \"Customer\", not \"Order\"");
    EXPECT_EQ(Value("Customer"), "Acme Ltd");
}

TEST_F(MisuseTest, PutAttributeNeedsNewAttributeFirst) {
    EXPECT_EQ(Failure(KVZ_putAttribute("IDX", "1")), "group \"Customer\" has no attribute \"IDX\"");
    EXPECT_EQ(Failure(KVZ_getAttribute("IDX", std::array<char, KVZ_VALUE_SIZE>{}.data())),
              "group \"Customer\" has no attribute \"IDX\"");
}

TEST_F(MisuseTest, NewAttributeTwiceIsRefused) {
    ASSERT_TRUE(Ok(KVZ_putAttribute("ID", "1234A")));
    EXPECT_EQ(Failure(KVZ_newAttribute("ID")), "group \"Customer\" already has an attribute \"ID\"");
    EXPECT_EQ(Value("ID"), "1234A");
}

TEST_F(MisuseTest, PutGroupReplacesTheWholeText) {
    ASSERT_TRUE(Ok(KVZ_putGroup("Customer", "Other Ltd")));
    EXPECT_EQ(Value("Customer"), "Other Ltd");
    ASSERT_TRUE(Ok(KVZ_putGroup("Customer", "")));
    EXPECT_EQ(Value("Customer"), "");
}

TEST_F(MisuseTest, SuccessLeavesTheLastErrorAsItWas) {
    ASSERT_EQ(Failure(KVZ_getFrstGroup("Nothing", 1)), "group \"Order\" has no group \"Nothing\"");
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Customer", 1)));
    ASSERT_TRUE(Ok(KVZ_putAttribute("ID", "1")));
    EXPECT_EQ(LastError(), "group \"Order\" has no group \"Nothing\"");
}

struct Misuse {
    const char* label;
    std::function<int32_t()> call;
    const char* error;
};

void PrintTo(const Misuse& misuse, std::ostream* out) { *out << misuse.label; }

class NullPointerTest : public MisuseTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(NullPointerTest, IsReportedAndChangesNothing) {
    ASSERT_TRUE(Ok(KVZ_putAttribute("ID", "1234A")));
    ASSERT_TRUE(Ok(KVZ_writeFile("before.xml")));
    EXPECT_EQ(Failure(GetParam().call()), GetParam().error);
    EXPECT_EQ(Value("ID"), "1234A");
    EXPECT_EQ(Value("Customer"), "Acme Ltd");
    ASSERT_TRUE(Ok(KVZ_writeFile("after.xml")));
    EXPECT_EQ(FileBytes("after.xml"), FileBytes("before.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NullPointerTest,
    ::testing::Values(
        Misuse{"newFile", [] { return KVZ_newFile(nullptr); }, "the root name is missing (null pointer)"},
        Misuse{"newGroup", [] { return KVZ_newGroup(nullptr); }, "the group name is missing (null pointer)"},
        Misuse{"newAttribute", [] { return KVZ_newAttribute(nullptr); },
               "the attribute name is missing (null pointer)"},
        Misuse{"putGroupName", [] { return KVZ_putGroup(nullptr, "x"); },
               "the group name is missing (null pointer)"},
        Misuse{"putGroupValue", [] { return KVZ_putGroup("Customer", nullptr); },
               "the text is missing (null pointer)"},
        Misuse{"putAttributeName", [] { return KVZ_putAttribute(nullptr, "x"); },
               "the attribute name is missing (null pointer)"},
        Misuse{"putAttributeValue", [] { return KVZ_putAttribute("ID", nullptr); },
               "the attribute value is missing (null pointer)"},
        Misuse{"getFrstGroup", [] { return KVZ_getFrstGroup(nullptr, 1); },
               "the group name is missing (null pointer)"},
        Misuse{"getNextGroup", [] { return KVZ_getNextGroup(nullptr, 1); },
               "the group name is missing (null pointer)"},
        Misuse{"getLastGroup", [] { return KVZ_getLastGroup(nullptr, 1); },
               "the group name is missing (null pointer)"},
        Misuse{"newGrpPutValName", [] { return KVZ_newGrpPutVal(nullptr, "x"); },
               "the group name is missing (null pointer)"},
        Misuse{"newGrpPutValValue", [] { return KVZ_newGrpPutVal("Note", nullptr); },
               "the text is missing (null pointer)"},
        Misuse{"newAttPutValName", [] { return KVZ_newAttPutVal(nullptr, "x"); },
               "the attribute name is missing (null pointer)"},
        Misuse{"newAttPutValValue", [] { return KVZ_newAttPutVal("kind", nullptr); },
               "the attribute value is missing (null pointer)"},
        Misuse{"newComment", [] { return KVZ_newComment(nullptr); }, "the comment is missing (null pointer)"},
        Misuse{"delGroup", [] { return KVZ_delGroup(nullptr); }, "the group name is missing (null pointer)"},
        Misuse{"delAttribute", [] { return KVZ_delAttribute(nullptr); },
               "the attribute name is missing (null pointer)"},
        Misuse{"delComment", [] { return KVZ_delComment(nullptr); }, "the comment is missing (null pointer)"},
        Misuse{"getAttributeName",
               [] { return KVZ_getAttribute(nullptr, std::array<char, KVZ_VALUE_SIZE>{}.data()); },
               "the name is missing (null pointer)"},
        Misuse{"getAttributeBuffer", [] { return KVZ_getAttribute("ID", nullptr); },
               "the value buffer is missing (null pointer)"},
        Misuse{"readFileName", [] { return KVZ_readFile(nullptr, "Order"); },
               "the file name is missing (null pointer)"},
        Misuse{"readFileRoot", [] { return KVZ_readFile("Qarvex.xml", nullptr); },
               "the root name is missing (null pointer)"},
        Misuse{"writeFile", [] { return KVZ_writeFile(nullptr); }, "the file name is missing (null pointer)"},
        Misuse{"readAnyFile", [] { return KVZ_readAnyFile(nullptr); },
               "the file name is missing (null pointer)"},
        Misuse{"getGroupName", [] { return KVZ_getGroupName(0, nullptr); },
               "the name buffer is missing (null pointer)"},
        Misuse{"getAttCount", [] { return KVZ_getAttCount(nullptr); }, "the count is missing (null pointer)"},
        Misuse{"getAttByPosName",
               [] { return KVZ_getAttByPos(0, nullptr, std::array<char, KVZ_VALUE_SIZE>{}.data()); },
               "the name buffer is missing (null pointer)"},
        Misuse{"getAttByPosValue",
               [] { return KVZ_getAttByPos(0, std::array<char, KVZ_VALUE_SIZE>{}.data(), nullptr); },
               "the value buffer is missing (null pointer)"}),
    [](const ::testing::TestParamInfo<Misuse>& info) { return info.param.label; });

class NoDocumentTest : public KvzdllTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(NoDocumentTest, IsReported) {
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_reset()));
    EXPECT_EQ(Failure(GetParam().call()), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NoDocumentTest,
    ::testing::Values(
        Misuse{"newGroup", [] { return KVZ_newGroup("a"); }, "no document is open"},
        Misuse{"newAttribute", [] { return KVZ_newAttribute("a"); }, "no document is open"},
        Misuse{"putGroup", [] { return KVZ_putGroup("Order", "x"); }, "no document is open"},
        Misuse{"putAttribute", [] { return KVZ_putAttribute("a", "x"); }, "no document is open"},
        Misuse{"getAttribute",
               [] { return KVZ_getAttribute("a", std::array<char, KVZ_VALUE_SIZE>{}.data()); },
               "no document is open"},
        Misuse{"getLastGroup", [] { return KVZ_getLastGroup("Order", 0); },
               "no document to select group \"Order\" in"},
        Misuse{"newGrpPutVal", [] { return KVZ_newGrpPutVal("a", "x"); }, "no document is open"},
        Misuse{"newAttPutVal", [] { return KVZ_newAttPutVal("a", "x"); }, "no document is open"},
        Misuse{"newComment", [] { return KVZ_newComment("x"); }, "no document is open"},
        Misuse{"delGroup", [] { return KVZ_delGroup("Order"); }, "no document is open"},
        Misuse{"delAttribute", [] { return KVZ_delAttribute("a"); }, "no document is open"},
        Misuse{"delComment", [] { return KVZ_delComment("x"); }, "no document is open"},
        Misuse{"writeFile", [] { return KVZ_writeFile("Qarvex.xml"); },
               "no document to write to \"Qarvex.xml\""},
        Misuse{"getFrstChild", [] { return KVZ_getFrstChild(0); }, "no document to select a group in"},
        Misuse{"getNextChild", [] { return KVZ_getNextChild(0); }, "no document to select a group in"},
        Misuse{"getGroupName", [] { return KVZ_getGroupName(0, std::array<char, KVZ_VALUE_SIZE>{}.data()); },
               "no document is open"},
        Misuse{"getAttCount",
               [] {
                   int32_t count = 0;
                   return KVZ_getAttCount(&count);
               },
               "no document is open"},
        Misuse{"getAttByPos",
               [] {
                   std::array<char, KVZ_VALUE_SIZE> name{};
                   std::array<char, KVZ_VALUE_SIZE> value{};
                   return KVZ_getAttByPos(0, name.data(), value.data());
               },
               "no document is open"}),
    [](const ::testing::TestParamInfo<Misuse>& info) { return info.param.label; });

}  // namespace
