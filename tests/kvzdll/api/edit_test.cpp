// Adding groups and attributes with their values, adding and removing comments, removing groups
// and attributes: where each change lands in the written file, and what is refused.

#include <array>
#include <functional>

#include "kvzdll_fixture.h"

namespace {

// The tests load one small order, select its second ITEM and try changes on it through the KVZ
// calls. Those calls act on the current selection, so the fixture reads the file and steps to the
// ITEM before a test body runs. Results are checked by writing the document out and comparing
// bytes, or by selecting and reading again. One struct feeds two table-driven suites: edits that
// succeed are compared with the text here and in kTail around the expected ITEM 2, while refused
// ones must give the exact error and leave both file and selection alone.
constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Order kind=\"root\">\n"
    "  <ITEM id=\"1\">\n"
    "    <Part>p1</Part>\n"
    "  </ITEM>\n"
    "  <!--note-->\n";
constexpr const char* kTail =
    "  <ITEM id=\"3\"/>\n"
    "</Order>\n";

// ITEM 2 of three, selected; two of its comments are alike.
class EditTest : public KvzdllTest {
protected:
    void SetUp() override {
        KvzdllTest::SetUp();
        // The ITEMs stand on single lines here but are written indented, one child to a line,
        // which is why the expected texts are laid out differently from this input.
        PutFileBytes("items.xml",
                     "<Order kind=\"root\">\n"
                     "  <ITEM id=\"1\"><Part>p1</Part></ITEM>\n"
                     "  <!--note-->\n"
                     "  <ITEM id=\"2\"><Part>p2a</Part><!--x--><Part>p2b</Part><!--x--></ITEM>\n"
                     "  <ITEM id=\"3\"/>\n"
                     "</Order>\n");
        ASSERT_TRUE(Ok(KVZ_readFile("items.xml", "Order")));
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
        // The first call selects ITEM 1 and this one moves on to ITEM 2, so a change that lands in
        // the wrong ITEM shows up in the text before or after it.
        ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    }

    // Writing leaves the document and its selection in place, so a test can call this before an
    // edit as well as after it. The same out.xml is replaced on each call.
    static std::string Written() {
        EXPECT_TRUE(Ok(KVZ_writeFile("out.xml")));
        return FileBytes("out.xml");
    }

    // The order with ITEM 2 as given.
    static std::string WithItem2(const std::string& item) { return kHead + item + kTail; }
};

// The call is stored, not made, when the table is built: it needs the document and selection that
// SetUp prepares. In the refused suite item2 holds the expected error message instead of file
// text.
struct Edit {
    const char* label;
    std::function<int32_t()> call;
    const char* item2;  // ITEM 2 as written after the call
};

// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.label; }

// EditTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EditMadeTest : public EditTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditMadeTest, LandsInTheSelectedGroupWhichStaysSelected) {
    ASSERT_TRUE(Ok(GetParam().call()));
    EXPECT_EQ(Written(), WithItem2(GetParam().item2));
    // Asking for the selected group's own name gives its text, which is empty as ITEM 2 holds only
    // groups and comments. The id cannot serve here, because the delAttribute row removes it. The
    // step to ITEM 3 below then shows that the position among the ITEMs was kept.
    EXPECT_EQ(Value("ITEM"), "");
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "3");
}

// New groups and comments go after the last child, and a new attribute goes after the existing id.
// Markup characters are escaped in group text and attribute values but stand as they are in a
// comment, where a reader would not turn an escape back.
INSTANTIATE_TEST_SUITE_P(
    Calls, EditMadeTest,
    ::testing::Values(Edit{"newGrpPutVal", [] { return KVZ_newGrpPutVal("Note", "a & <b>"); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "    <Note>a &amp; &lt;b&gt;</Note>\n"
                           "  </ITEM>\n"},
                      Edit{"newGrpPutValEmpty", [] { return KVZ_newGrpPutVal("Note", ""); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "    <Note/>\n"
                           "  </ITEM>\n"},
                      Edit{"newAttPutVal", [] { return KVZ_newAttPutVal("kind", "\"big\" & <new>"); },
                           "  <ITEM id=\"2\" kind=\"&quot;big&quot; &amp; &lt;new&gt;\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "  </ITEM>\n"},
                      Edit{"newComment", [] { return KVZ_newComment(" <later> & -dashes-in-it "); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "    <!-- <later> & -dashes-in-it -->\n"
                           "  </ITEM>\n"},
                      // "<!---a-->" and "<!---->" are comments: a dash may open one, and it may be empty.
                      Edit{"newCommentLeadingDash", [] { return KVZ_newComment("-a"); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "    <!---a-->\n"
                           "  </ITEM>\n"},
                      Edit{"newCommentEmpty", [] { return KVZ_newComment(""); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "    <!---->\n"
                           "  </ITEM>\n"},
                      Edit{"delAttribute", [] { return KVZ_delAttribute("id"); },
                           "  <ITEM>\n"
                           "    <Part>p2a</Part>\n    <!--x-->\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "  </ITEM>\n"},
                      Edit{"delCommentTakesTheFirstAlike", [] { return KVZ_delComment("x"); },
                           "  <ITEM id=\"2\">\n"
                           "    <Part>p2a</Part>\n    <Part>p2b</Part>\n    <!--x-->\n"
                           "  </ITEM>\n"}),
    [](const ::testing::TestParamInfo<Edit>& info) { return info.param.label; });

// What a comment is given is what a write and a read give back: a line feed, a tab, markup.
TEST_F(EditTest, AddedCommentsComeBackAsGiven) {
    const std::array<const char*, 4> texts = {"a\nb", "\tindented", " <&> ", "Gr\xC3\xBC\xC3\x9F"};
    for (const char* text : texts) ASSERT_TRUE(Ok(KVZ_newComment(text)));
    ASSERT_TRUE(Ok(KVZ_writeFile("out.xml")));
    // Reading replaces the document in memory, so ITEM 2 has to be selected afresh before its
    // comments can be looked for.
    ASSERT_TRUE(Ok(KVZ_readFile("out.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    // Removal needs an exact match of the comment's text, so each success proves that the text
    // survived the write and the read unchanged.
    for (const char* text : texts) EXPECT_TRUE(Ok(KVZ_delComment(text))) << text;
}

TEST_F(EditTest, AttributeAddedWithItsValueReadsBack) {
    ASSERT_TRUE(Ok(KVZ_newAttPutVal("kind", "big")));
    EXPECT_EQ(Value("kind"), "big");
    ASSERT_TRUE(Ok(KVZ_delAttribute("kind")));
    // The temporary array lives until the end of the full expression, so the pointer stays valid
    // throughout the call.
    EXPECT_EQ(Failure(KVZ_getAttribute("kind", std::array<char, KVZ_VALUE_SIZE>{}.data())),
              "group \"ITEM\" has no attribute \"kind\"");
}

TEST_F(EditTest, GroupAddedWithItsValueCanBeSelectedAndRead) {
    ASSERT_TRUE(Ok(KVZ_newGrpPutVal("Part", "p2c")));
    // ITEM 2 already holds p2a and p2b, and a new group is appended, so the last Part is the one
    // just added.
    ASSERT_TRUE(Ok(KVZ_getLastGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p2c");
}

TEST_F(EditTest, RemovedGroupGoesWithAllItHoldsAndLeavesNothingSelectedAtItsLevel) {
    ASSERT_TRUE(Ok(KVZ_delGroup("ITEM")));
    ExpectNothingSelectedAt(1);
    EXPECT_EQ(Written(), std::string(kHead) + kTail);
    // The level above stays selected; its groups are the ones left.
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    // ITEM 1 is now followed directly by ITEM 3, so a single step reaches id 3.
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "3");
}

TEST_F(EditTest, GroupAddedAfterARemovalLandsWhereItIsAdded) {
    // It may take the removed group's place in the tree.
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
    // The Part removed is p2a, the first in ITEM 2. The new one is then added to ITEM 1, a
    // different parent, so a link left over from the old place would make it turn up under the
    // wrong ITEM.
    ASSERT_TRUE(Ok(KVZ_delGroup("Part")));
    ExpectNothingSelectedAt(2);
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_newGrpPutVal("Part", "new")));
    ASSERT_TRUE(Ok(KVZ_getLastGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "new");
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p2b");
    // With p2a gone and the new Part in ITEM 1, p2b is the only Part left in ITEM 2, so a further
    // step has to fail.
    EXPECT_EQ(Failure(KVZ_getNextGroup("Part", 2)), "no group \"Part\" follows group \"Part\" at level 2");
}

TEST_F(EditTest, TheRootCannotBeRemoved) {
    // Removal acts on the selected group and checks its name, so the root is selected first;
    // otherwise the call would fail for the name and never reach the rule under test.
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Order", 0)));
    const std::string before = Written();
    EXPECT_EQ(Failure(KVZ_delGroup("Order")), "the root group \"Order\" cannot be removed");
    // The attribute kind belongs to the root alone, so reading it shows that the refused removal
    // left the root selected.
    EXPECT_EQ(Value("kind"), "root");
    EXPECT_EQ(Written(), before);
}

class EditRefusedTest : public EditTest, public ::testing::WithParamInterface<Edit> {};

// item2 is the error here.
TEST_P(EditRefusedTest, ChangesNothing) {
    const std::string before = Written();
    EXPECT_EQ(Failure(GetParam().call()), GetParam().item2);
    EXPECT_EQ(Written(), before);
    // Reading id 2 shows that the failed call did not move the selection, which comparing the
    // files alone would not reveal.
    EXPECT_EQ(Value("id"), "2");
}

// Byte positions in the messages count from 1: in "a--b" the double dash starts at byte 2, and in
// "bell\x07" the control character is byte 5. Two kinds of bad input are told apart: EF BF BE is
// well-formed UTF-8 for U+FFFE, which XML does not allow, while ED A0 80 encodes a surrogate and
// so is not valid UTF-8 at all.
INSTANTIATE_TEST_SUITE_P(
    Calls, EditRefusedTest,
    ::testing::Values(
        Edit{"newGrpPutValBadName", [] { return KVZ_newGrpPutVal("1st", "x"); },
             "cannot add the group \"1st\" to group \"ITEM\": not an XML name"},
        Edit{"newGrpPutValBadValue", [] { return KVZ_newGrpPutVal("Note", "a\x01"); },
             "cannot set the text of the new group \"Note\": U+0001 at byte 2 is not an XML character"},
        Edit{"newGrpPutValNotUtf8", [] { return KVZ_newGrpPutVal("Note", "\xC3("); },
             "cannot set the text of the new group \"Note\": byte 1 is not valid UTF-8"},
        Edit{"newAttPutValExisting", [] { return KVZ_newAttPutVal("id", "9"); },
             "group \"ITEM\" already has an attribute \"id\""},
        Edit{"newAttPutValBadName", [] { return KVZ_newAttPutVal("a b", "x"); },
             "cannot add the attribute \"a b\" to group \"ITEM\": not an XML name"},
        Edit{"newAttPutValBadValue", [] { return KVZ_newAttPutVal("kind", "\xEF\xBF\xBE"); },
             "cannot set the new attribute \"kind\" of group \"ITEM\": U+FFFE at byte 1 is not an XML "
             "character"},
        Edit{"newCommentDoubleDash", [] { return KVZ_newComment("a--b"); },
             "cannot add a comment to group \"ITEM\": \"--\" at byte 2 would end the comment"},
        Edit{"newCommentFinalDash", [] { return KVZ_newComment("a-"); },
             "cannot add a comment to group \"ITEM\": a final \"-\" would run into the comment's end"},
        Edit{"newCommentNoXmlChar", [] { return KVZ_newComment("bell\x07"); },
             "cannot add a comment to group \"ITEM\": U+0007 at byte 5 is not an XML character"},
        Edit{"newCommentCr", [] { return KVZ_newComment("a\r\nb"); },
             "cannot add a comment to group \"ITEM\": the CR at byte 2 would be read back as a line feed"},
        Edit{"newCommentSurrogate", [] { return KVZ_newComment("\xED\xA0\x80"); },
             "cannot add a comment to group \"ITEM\": byte 1 is not valid UTF-8"},
        Edit{"delGroupOtherName", [] { return KVZ_delGroup("Part"); },
             "the selected group is \"ITEM\", not \"Part\""},
        Edit{"delAttributeMissing", [] { return KVZ_delAttribute("kind"); },
             "group \"ITEM\" has no attribute \"kind\""},
        // Only the selected group's own comments count, not those around it or inside its groups.
        Edit{"delCommentOfTheGroupAbove", [] { return KVZ_delComment("note"); },
             "group \"ITEM\" has no comment \"note\""},
        Edit{"delCommentOfAnotherText", [] { return KVZ_delComment("x "); },
             "group \"ITEM\" has no comment \"x \""}),
    [](const ::testing::TestParamInfo<Edit>& info) { return info.param.label; });

}  // namespace
