// Text written so that it reads back as it was: whitespace the reader would take for indentation
// is protected where it is a value, and a second write gives the first write's bytes.

#include <string>

#include "kvzdll_fixture.h"

namespace {

struct TextCase {
    const char* label;
    const char* read;     // a file whose root is doc
    const char* written;  // the root as the first write gives it
    const char* value;    // the root's value, before and after the write
};

class TextRoundTripTest : public KvzdllTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTripTest, ReadsBackToTheSameValueAndWritesTheSameBytes) {
    const TextCase& text = GetParam();
    ASSERT_TRUE(PutFileBytes("in.xml", text.read));
    ASSERT_TRUE(Ok(KVZ_readFile("in.xml", "doc")));
    EXPECT_EQ(Value("doc"), text.value);
    ASSERT_TRUE(Ok(KVZ_writeFile("first.xml")));
    const std::string first = FileBytes("first.xml");
    EXPECT_EQ(first, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + text.written + "\n");

    ASSERT_TRUE(Ok(KVZ_readFile("first.xml", "doc")));
    EXPECT_EQ(Value("doc"), text.value);
    ASSERT_TRUE(Ok(KVZ_writeFile("second.xml")));
    EXPECT_EQ(FileBytes("second.xml"), first);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTripTest,
    ::testing::Values(
        // Whitespace that other text of its own follows at once needs no reference.
        TextCase{"whitespaceBeforeAReference", "<doc>\n>x<A/></doc>", "<doc>\n&gt;x<A/></doc>", "\n>x"},
        TextCase{"whitespaceBeforeACarriageReturn", "<doc> &#13;<A/></doc>", "<doc> &#13;<A/></doc>", " \r"},
        TextCase{"whitespaceAfterText", "<doc>x<A>y</A> </doc>", "<doc>x<A>y</A> </doc>", "x "},
        // Whitespace up to a group, a comment or the end is protected where it is a value.
        TextCase{"whitespaceInPiecesBeforeAGroup", "<doc> &#32;<A/>x</doc>", "<doc>&#32; <A/>x</doc>", "  x"},
        TextCase{"whitespaceInCharacterData", "<doc><![CDATA[\t]]><A/></doc>", "<doc>&#9;<A/></doc>", "\t"},
        TextCase{"whitespaceAlone", "<doc> \n</doc>", "<doc>&#32;\n</doc>", " \n"},
        TextCase{"whitespaceBesideAComment", "<doc> <!--c--> </doc>", "<doc><!--c-->&#32; </doc>", "  "},
        // What the reader took for indentation is none, or goes where the reader put it.
        TextCase{"indentation", "<doc>\n <A/>\n</doc>", "<doc>\n  <A/>\n</doc>", ""},
        TextCase{"whitespaceHeldBackForLaterText", "<doc> <A/>x</doc>", "<doc><A/> x</doc>", " x"},
        // Empty text writes nothing, so it is no content either.
        TextCase{"emptyTextBesideAGroup", "<doc><![CDATA[]]><A/></doc>", "<doc>\n  <A/>\n</doc>", ""},
        TextCase{"emptyTextAlone", "<doc><![CDATA[]]></doc>", "<doc/>", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.label; });

}  // namespace
