// The document type declaration read on its own: what it accepts, what it refuses with the rule
// and the byte, what it keeps for the rest of the reader, and attribute values normalised by it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "attribute_value.h"
#include "doctype_parser.h"
#include "dtd.h"
#include "not_well_formed.h"
#include "tree.h"
#include "xml_parser.h"

namespace kvzdll {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Filled in place by ReadInto and not returned by value: moving a short std::string copies its
// characters to another address, and the names in dtd would then point at the old one. Members are
// destroyed in reverse order, so dtd goes before the tree and the text.
struct Read {
    // The document, which the names that the DTD keeps point into.
    std::string text;
    // ParseDoctype takes a tree beside the Dtd; the tests that use a Read check only dtd and
    // consumed.
    Tree tree;
    Dtd dtd;
    // Bytes of text up to where ParseDoctype stopped. It stays 0 when ParseDoctype throws, since
    // the assignment is then never reached.
    std::size_t consumed = 0;
};

// Reads the DOCTYPE at the start of text; what follows it is left alone.
void ReadInto(Read& read, std::string text, bool standalone = false) {
    // The move comes before any pointer is taken: the parser must see the bytes in read.text,
    // which live as long as read, and not those of the parameter, which end with this call.
    read.text = std::move(text);
    const char* begin = read.text.data();
    const char* end = ParseDoctype(begin, begin + read.text.size(), standalone, read.tree, read.dtd);
    // ParseDoctype returns the place just past the declaration, so the difference is the
    // declaration's length. For "<!DOCTYPE a><a/>" that is 12 of 16 bytes.
    read.consumed = static_cast<std::size_t>(end - begin);
}

// A DOCTYPE that must be read without an error. The name becomes part of the test's name, so
// within a suite it must be unique and made of letters, digits and underscores.
struct Accepted {
    const char* name;
    std::string doctype;
    // Defaulted, so that only the rows about standalone documents have to give it.
    bool standalone = false;
};

class AcceptedDeclarations : public testing::TestWithParam<Accepted> {};

// A case passes only if nothing is thrown and the reading stops exactly at the end of the
// declaration, so a parser that gives up early without an error fails too.
TEST_P(AcceptedDeclarations, ReadUpToTheirEnd) {
    // The element after the DOCTYPE makes its end differ from the end of the buffer; a parser that
    // ran on to the buffer's end would otherwise go unnoticed.
    const std::string text = GetParam().doctype + "<a/>";
    Read read;
    // Asserted, as the count of consumed bytes means nothing after a throw.
    ASSERT_NO_THROW(ReadInto(read, text, GetParam().standalone)) << text;
    EXPECT_EQ(read.consumed, GetParam().doctype.size());
}

// Rows that declare an entity inside a parameter entity write its percent sign as "&#37;". The
// character reference is replaced when p is declared, so p's text holds "<!ENTITY % q" and "%q;",
// which are read as markup only where "%p;" stands. A plain "%p;" in an entity value is refused,
// as percentInEntityValue shows. Rows with "&u;" or "%p;" undeclared are accepted because part of
// the DTD was not read, or because the document is not standalone.
INSTANTIATE_TEST_SUITE_P(
    Dtd, AcceptedDeclarations,
    testing::Values(
        Accepted{"nameOnly", "<!DOCTYPE a>"}, Accepted{"spaceBeforeClose", "<!DOCTYPE a \n>"},
        Accepted{"system", "<!DOCTYPE a SYSTEM 'a b#c'>"},
        Accepted{"public", "<!DOCTYPE a PUBLIC \"-//A//'x' (b)+,./:=?;!*#@$_%\" \"\">"},
        Accepted{"emptySubset", "<!DOCTYPE a []>"},
        Accepted{"subsetThenSpace", "<!DOCTYPE a SYSTEM 'x' [ ] >"},
        Accepted{
            "contentModels",
            "<!DOCTYPE a [<!ELEMENT a EMPTY><!ELEMENT b ANY><!ELEMENT c (#PCDATA)><!ELEMENT d (#PCDATA)*>"
            "<!ELEMENT e ( #PCDATA | a | b )*><!ELEMENT f (a,(b|c)*,(d?,e+)+)?><!ELEMENT g ((((a))))>]>"},
        Accepted{
            "attributeTypes",
            "<!DOCTYPE a [<!ATTLIST a c CDATA #IMPLIED i ID #REQUIRED r IDREF #IMPLIED rs IDREFS #IMPLIED "
            "e ENTITY #IMPLIED es ENTITIES #IMPLIED t NMTOKEN 'x' ts NMTOKENS ' x  y ' "
            "n NOTATION ( p | q ) #IMPLIED u (1|-x|.y) #FIXED '1'><!ATTLIST a>]>"},
        Accepted{"entities",
                 "<!DOCTYPE a [<!ENTITY e 'x&f;&#x3C;'><!ENTITY % p \"<!ELEMENT a ANY>\">"
                 "<!ENTITY x SYSTEM 'x'><!ENTITY u PUBLIC 'p' 's' NDATA n><!ENTITY % q SYSTEM 'q'>]>"},
        Accepted{"predefinedRedeclared",
                 "<!DOCTYPE a [<!ENTITY lt '&#38;#60;'><!ENTITY amp '&#38;#x26;'><!ENTITY gt '>'>"
                 "<!ENTITY apos '&#39;'><!ENTITY quot '&#x22;'>]>"},
        Accepted{"notations",
                 "<!DOCTYPE a [<!NOTATION n PUBLIC 'p'><!NOTATION o PUBLIC 'p' 's'>"
                 "<!NOTATION s SYSTEM 's'>]>"},
        Accepted{"commentsAndInstructions", "<!DOCTYPE a [<!-- - x --><?t d?><?xmlx?><?t?>]>"},
        // An instruction's data ends at "?>" only: '>' and what looks like markup are its own.
        Accepted{"instructionHoldingMarkup", "<!DOCTYPE a [<?t >]><e/>?><?t\n>?>]>"},
        Accepted{"fifthEditionNames", "<!DOCTYPE \xE1\xB4\x80 [<!ELEMENT \xE1\xB4\x80 ANY>]>"},
        Accepted{"parameterEntityBetweenDeclarations",
                 "<!DOCTYPE a [<!ENTITY % p '<!ELEMENT a ANY><!ENTITY &#37; q \"\">&#37;q;'>%p; %p;]>"},
        // Nothing after an unread entity is processed, but the reading goes on.
        Accepted{"afterUnreadParameterEntity",
                 "<!DOCTYPE a [<!ENTITY % p SYSTEM 'p'>%p;<!ATTLIST a x CDATA '&u;'>]>"},
        Accepted{"undeclaredParameterEntity", "<!DOCTYPE a [%p;]>"},
        Accepted{"defaultAfterItsEntity", "<!DOCTYPE a [<!ENTITY e 'v'><!ATTLIST a x CDATA '&e;'>]>"},
        // Standalone, what a parameter entity declares counts for what stands in one.
        Accepted{"standaloneDefaultInParameterEntity",
                 "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\"><!ATTLIST a x CDATA \"&e;\">'>%p;]>", true},
        Accepted{"standaloneParameterEntityUsedInParameterEntity",
                 "<!DOCTYPE a [<!ENTITY % p '<!ENTITY &#37; q \"\">&#37;q;'>%p;]>", true},
        // After one that was not read, a default in a parameter entity may use what it declared.
        Accepted{"standaloneDefaultAfterUnreadParameterEntity",
                 "<!DOCTYPE a [<!ENTITY % x SYSTEM 'x'>%x;<!ENTITY % p '<!ATTLIST a x CDATA \"&u;\">'>%p;]>",
                 true}),
    [](const auto& info) { return info.param.name; });

// A DOCTYPE that must be refused, with the rule broken and the place of the mistake.
struct Refused {
    const char* name;
    std::string doctype;
    // Compared with the rule in the exception, so a refusal for another reason does not pass.
    Rule rule;
    // Where the mistake stands, as the bytes from there.
    std::string_view at;
    // Some mistakes count only in a standalone document: "%p;" undeclared is accepted in
    // AcceptedDeclarations and refused here with this set.
    bool standalone = false;
};

class RefusedDeclarations : public testing::TestWithParam<Refused> {};

// Both the rule and the offset must match: the exception's pointer is turned into an offset and
// compared with the first occurrence of the row's "at" in the text.
TEST_P(RefusedDeclarations, NameTheRuleAndTheByte) {
    const Refused& refused = GetParam();
    Read read;
    // A reference, not a copy: the exception points into read.text, which ReadInto fills only
    // later, and the pointer arithmetic below needs the same buffer.
    const std::string& text = read.text;
    try {
        // The added element gives a mistake at the end of the DOCTYPE bytes to point at:
        // subsetNotClosed expects the mistake at "<a/>".
        ReadInto(read, refused.doctype + "<a/>", refused.standalone);
        // Reached only when nothing was thrown. FAIL returns from the test and throws nothing
        // itself, so the handler below does not see it.
        FAIL() << "accepted " << text;
    } catch (const NotWellFormed& error) {
        EXPECT_EQ(error.rule, refused.rule) << error.what;
        // Both bounds are asserted before the subtraction, because the difference of two pointers
        // has a meaning only within one buffer. The end itself is allowed, for a mistake found
        // where the text runs out.
        ASSERT_GE(error.at, text.data());
        ASSERT_LE(error.at, text.data() + text.size());
        const std::size_t offset = static_cast<std::size_t>(error.at - text.data());
        // find gives the first occurrence, so "at" must be long enough not to match earlier. In
        // noName, ">" first stands at offset 10 of "<!DOCTYPE >". An "at" that does not occur
        // gives npos and fails.
        EXPECT_EQ(offset, text.find(refused.at)) << error.what << " at " << text.substr(offset);
    }
}

// A mistake inside a parameter entity's text is expected at the reference, since that text is not
// part of the document: "%p;" matches only there, as the declaration has a space in "% p". In
// publicNul the s and sv suffixes keep the NUL byte; without them both literals would end before
// it, and an empty "at" would be found at offset 0. In ltAsCharacter "&#60;" leaves a bare "<" as
// the entity's text, while the accepted "&#38;#60;" leaves "&#60;".
INSTANTIATE_TEST_SUITE_P(
    Dtd, RefusedDeclarations,
    testing::Values(
        Refused{"noSpaceAfterKeyword", "<!DOCTYPEa>", Rule::kSyntax, "a>"},
        Refused{"noName", "<!DOCTYPE >", Rule::kDeclaration, ">"},
        Refused{"noClose", "<!DOCTYPE a [] x>", Rule::kDeclaration, "x>"},
        Refused{"subsetNotClosed", "<!DOCTYPE a [<!ELEMENT a ANY>", Rule::kDeclaration, "<a/>"},
        Refused{"systemWithoutSpace", "<!DOCTYPE a SYSTEM'x'>", Rule::kSyntax, "'x'"},
        Refused{"publicWithoutSystem", "<!DOCTYPE a PUBLIC 'p'>", Rule::kDeclaration, ">"},
        Refused{"publicCharacter", "<!DOCTYPE a PUBLIC 'p{' 's'>", Rule::kCharacter, "{"},
        Refused{"publicNul", "<!DOCTYPE a PUBLIC 'p\0' 's'>"s, Rule::kCharacter, "\0"sv},
        Refused{"apostropheInSingleQuotedPublic", "<!DOCTYPE a PUBLIC 'p'q' 's'>", Rule::kSyntax, "q'"},
        Refused{"unknownDeclaration", "<!DOCTYPE a [<!ELEMNT a ANY>]>", Rule::kDeclaration, "<!ELEMNT"},
        Refused{"conditionalSection", "<!DOCTYPE a [<![INCLUDE[]]>]>", Rule::kDeclaration, "<![INCLUDE"},
        Refused{"textInSubset", "<!DOCTYPE a [x]>", Rule::kDeclaration, "x]"},
        Refused{"mixedNamesWithoutStar", "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)>]>", Rule::kSyntax, ">]"},
        Refused{"pcdataNotFirst", "<!DOCTYPE a [<!ELEMENT a (b|#PCDATA)*>]>", Rule::kName, "#PCDATA"},
        Refused{"mixedSeparators", "<!DOCTYPE a [<!ELEMENT a (b,c|d)>]>", Rule::kSyntax, "|d"},
        Refused{"emptyGroup", "<!DOCTYPE a [<!ELEMENT a ()>]>", Rule::kName, ")>"},
        Refused{"lowerCaseKeyword", "<!DOCTYPE a [<!ELEMENT a empty>]>", Rule::kDeclaration, "empty"},
        Refused{"occurrenceAfterSpace", "<!DOCTYPE a [<!ELEMENT a (b) *>]>", Rule::kDeclaration, "*>"},
        Refused{"unknownAttributeType", "<!DOCTYPE a [<!ATTLIST a x STRING #IMPLIED>]>", Rule::kDeclaration,
                "STRING"},
        Refused{"noSpaceBetweenDefinitions", "<!DOCTYPE a [<!ATTLIST a x CDATA 'v'y CDATA #IMPLIED>]>",
                Rule::kSyntax, "y CDATA"},
        Refused{"enumerationNotNmtoken", "<!DOCTYPE a [<!ATTLIST a x (a|#b) #IMPLIED>]>", Rule::kName, "#b"},
        Refused{"notationNotName", "<!DOCTYPE a [<!ATTLIST a x NOTATION (1) #IMPLIED>]>", Rule::kName, "1)"},
        Refused{"fixedWithoutValue", "<!DOCTYPE a [<!ATTLIST a x CDATA #FIXED>]>", Rule::kDeclaration, ">]"},
        Refused{"lessThanInDefault", "<!DOCTYPE a [<!ATTLIST a x CDATA 'a<b'>]>", Rule::kAttribute, "<b'"},
        Refused{"lessThanFromEntityInDefault", "<!DOCTYPE a [<!ENTITY e '&#60;'><!ATTLIST a x CDATA '&e;'>]>",
                Rule::kAttribute, "&e;'"},
        Refused{"externalEntityInDefault", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e'><!ATTLIST a x CDATA '&e;'>]>",
                Rule::kReference, "&e;'"},
        Refused{"undeclaredThroughEntityInDefault",
                "<!DOCTYPE a [<!ENTITY e '&u;'><!ATTLIST a x CDATA 'v&e;'>]>", Rule::kReference, "&e;'"},
        Refused{"undeclaredInDefault", "<!DOCTYPE a [<!ATTLIST a x CDATA '&e;'><!ENTITY e 'x'>]>",
                Rule::kReference, "&e;'"},
        // A default's entity is declared before it, whatever else the DTD holds.
        Refused{"undeclaredInDefaultAfterParameterEntity",
                "<!DOCTYPE a [<!ENTITY % p ''> %p; <!ATTLIST a x CDATA '&e;'><!ENTITY e 'v'>]>",
                Rule::kReference, "&e;'"},
        Refused{"undeclaredInDefaultBesideExternalSubset",
                "<!DOCTYPE a SYSTEM 'a.dtd' [<!ATTLIST a x CDATA '&e;'><!ENTITY e 'v'>]>", Rule::kReference,
                "&e;'"},
        Refused{"undeclaredInDefaultOfParameterEntity",
                "<!DOCTYPE a [<!ENTITY % p '<!ATTLIST a x CDATA \"&e;\">'>%p;<!ENTITY e 'v'>]>",
                Rule::kReference, "%p;"},
        // Standalone, a declaration in a parameter entity does not count for a reference outside one.
        Refused{"standaloneDefaultOfEntityFromParameterEntity",
                "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\">'>%p;<!ATTLIST a x CDATA '&e;'>]>",
                Rule::kReference, "&e;'", true},
        Refused{"standaloneDefaultAfterUnreadParameterEntity",
                "<!DOCTYPE a [<!ENTITY % x SYSTEM 'x'>%x;<!ATTLIST a x CDATA '&u;'>]>", Rule::kReference,
                "&u;", true},
        Refused{"standaloneParameterEntityFromParameterEntity",
                "<!DOCTYPE a [<!ENTITY % p '<!ENTITY &#37; q \"\">'>%p;%q;]>", Rule::kReference, "%q;", true},
        Refused{"referenceNameInDefault", "<!DOCTYPE a [<!ATTLIST a x CDATA '&a\xC3\x97;'>]>", Rule::kName,
                "\xC3\x97;"},
        Refused{"unreadEntityStillChecked",
                "<!DOCTYPE a [<!ENTITY % p SYSTEM 'p.ent'>%p;<!ATTLIST a x CDATA '<'>]>", Rule::kAttribute,
                "<'"},
        Refused{"percentInEntityValue", "<!DOCTYPE a [<!ENTITY % p ''><!ENTITY e '%p;'>]>", Rule::kReference,
                "%p;'"},
        Refused{"parameterEntityInDeclaration", "<!DOCTYPE a [<!ENTITY % p 'a'><!ELEMENT %p; ANY>]>",
                Rule::kName, "%p; ANY"},
        Refused{"ampersandInEntityValue", "<!DOCTYPE a [<!ENTITY e 'a & b'>]>", Rule::kName, " b'"},
        Refused{"referenceWithoutSemicolon", "<!DOCTYPE a [<!ENTITY e '&b c'>]>", Rule::kReference, " c'"},
        Refused{"characterReferenceNotChar", "<!DOCTYPE a [<!ENTITY e '&#0000000;'>]>", Rule::kCharacter,
                "&#0"},
        Refused{"characterReferenceForm", "<!DOCTYPE a [<!ENTITY e '&#X41;'>]>", Rule::kReference, "&#X"},
        Refused{"controlInEntityValue", "<!DOCTYPE a [<!ENTITY e 'a\x01'>]>", Rule::kCharacter, "\x01"},
        Refused{"invalidUtf8InComment", "<!DOCTYPE a [<!-- \xC3( -->]>", Rule::kEncoding, "\xC3("},
        Refused{"doubleHyphenInComment", "<!DOCTYPE a [<!-- a--b -->]>", Rule::kSyntax, "--b"},
        Refused{"commentEndingInHyphen", "<!DOCTYPE a [<!-- a --->]>", Rule::kSyntax, "--->"},
        Refused{"xmlTarget", "<!DOCTYPE a [<?XmL v?>]>", Rule::kSyntax, "<?XmL"},
        Refused{"parameterNdata", "<!DOCTYPE a [<!ENTITY % p SYSTEM 's' NDATA n>]>", Rule::kDeclaration,
                "NDATA"},
        Refused{"noSpaceAfterPercent", "<!DOCTYPE a [<!ENTITY %p 'x'>]>", Rule::kSyntax, "p 'x'"},
        Refused{"ltAsCharacter", "<!DOCTYPE a [<!ENTITY lt '&#60;'>]>", Rule::kEntity, "<!ENTITY lt"},
        Refused{"ampExternal", "<!DOCTYPE a [<!ENTITY amp SYSTEM 'a'>]>", Rule::kEntity, "<!ENTITY amp"},
        Refused{"gtOtherCharacter", "<!DOCTYPE a [<!ENTITY gt 'x'>]>", Rule::kEntity, "<!ENTITY gt"},
        Refused{"notationWithoutId", "<!DOCTYPE a [<!NOTATION n>]>", Rule::kDeclaration, ">]"},
        // Read in its place, a parameter entity's text is refused at the reference.
        Refused{"declarationSplitByEntity", "<!DOCTYPE a [<!ENTITY % p '<!ELEMENT a '>%p;ANY>]>",
                Rule::kDeclaration, "%p;"},
        Refused{"parameterRecursion", "<!DOCTYPE a [<!ENTITY % p '&#37;q;'><!ENTITY % q '&#37;p;'>%p;]>",
                Rule::kEntity, "%p;]"},
        Refused{"undeclaredParameterStandalone", "<!DOCTYPE a [%p;]>", Rule::kReference, "%p;", true}),
    [](const auto& info) { return info.param.name; });

// Checks the stored replacement text and flags of each general entity, looked up by name; General
// gives null for a name it does not hold.
TEST(Dtd, KeepsEntitiesWithTheFirstDeclarationBinding) {
    Read read;
    ReadInto(read,
             "<!DOCTYPE a [<!ENTITY e 'x&#x3C;&f;\n&#13;y'><!ENTITY e 'second'>"
             "<!ENTITY x SYSTEM 'x'><!ENTITY u SYSTEM 'u' NDATA n><!ENTITY lt '&#38;#60;'>]>");
    const Entity* e = read.dtd.General("e");
    ASSERT_NE(e, nullptr);
    // Character references are replaced when the entity is declared, and general references are
    // kept for later: "&#x3C;" became "<" and "&#13;" a carriage return, but "&f;" stands as
    // written. The second declaration of e changed nothing.
    EXPECT_EQ(e->text, "x<&f;\n\ry");
    EXPECT_FALSE(e->external);
    ASSERT_NE(read.dtd.General("x"), nullptr);
    EXPECT_TRUE(read.dtd.General("x")->external);
    // NDATA is what separates the two: x is external but parsed, while u, declared with NDATA, is
    // unparsed.
    EXPECT_FALSE(read.dtd.General("x")->unparsed);
    ASSERT_NE(read.dtd.General("u"), nullptr);
    EXPECT_TRUE(read.dtd.General("u")->unparsed);
    // A redeclared predefined entity is accepted but not stored, so a caller cannot rely on
    // General to find lt or amp.
    EXPECT_EQ(read.dtd.General("lt"), nullptr);
    // A reference in e's text declares nothing, and f being undeclared is no error as long as e is
    // only declared.
    EXPECT_EQ(read.dtd.General("f"), nullptr);
}

// A parameter entity's text lives only while it is read: what it declares outlives it, and what it
// holds is no document text whose line ends would be normalised.
TEST(Dtd, KeepsWhatAParameterEntityDeclares) {
    // The references "&#13;&#10;" are replaced when p is declared, so p's text holds a real
    // carriage return and line feed inside the literals of e and x.
    Read read;
    ReadInto(read,
             "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"a&#13;&#10;b\"><!ATTLIST a x CDATA \"d&#13;&#10;\">'> "
             "%p;]>");
    const Entity* e = read.dtd.General("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "e");
    // Both characters are kept. Line-end normalisation would have made "a\nb" of it.
    EXPECT_EQ(e->text, "a\r\nb");
    // Asserted, because the next lines index the first element.
    ASSERT_EQ(read.dtd.Attributes("a").size(), 1u);
    EXPECT_EQ(read.dtd.Attributes("a")[0].name, "x");
    // In an attribute value the carriage return and the line feed each become a space, which gives
    // two spaces after the d. The type is CDATA, so they are not collapsed.
    EXPECT_EQ(read.dtd.Attributes("a")[0].value, "d  ");
}

// Two attribute lists for one element are joined in order of declaration, and the second
// definition of t is ignored, so four definitions remain: t, c, i and f.
TEST(Dtd, KeepsAttributeDefinitionsInOrderNormalisedForTheirType) {
    Read read;
    ReadInto(read,
             "<!DOCTYPE a [<!ENTITY s ' two  '><!ATTLIST a t NMTOKENS ' one&s;\tthree ' c CDATA ' x&#10;\n'>"
             "<!ATTLIST a t CDATA 'again' i ID #IMPLIED f CDATA #FIXED 'v'>]>");
    const auto attributes = read.dtd.Attributes("a");
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0].name, "t");
    // Still the type of the first definition, NMTOKENS; the later CDATA does not replace it.
    EXPECT_FALSE(attributes[0].cdata);
    // With s put in and the tab made a space, the value is " one two   three "; for a type other
    // than CDATA the outer spaces are dropped and each run becomes one.
    EXPECT_EQ(attributes[0].value, "one two three");
    EXPECT_EQ(attributes[1].name, "c");
    EXPECT_TRUE(attributes[1].cdata);
    // The line feed from "&#10;" stays a line feed, while the one written literally becomes a
    // space. CDATA keeps the leading and trailing spaces.
    EXPECT_EQ(attributes[1].value, " x\n ");
    EXPECT_EQ(attributes[2].name, "i");
    EXPECT_FALSE(attributes[2].cdata);
    // An attribute without a default has no value at all, which is not the same as an empty one.
    // The #FIXED value of f is kept like an ordinary default.
    EXPECT_FALSE(attributes[2].value.has_value());
    EXPECT_EQ(attributes[3].value, "v");
    // An element without an attribute list gives an empty range, so callers need no separate check
    // that it was declared.
    EXPECT_TRUE(read.dtd.Attributes("b").empty());
}

// 5.1: after a parameter entity that is not read, declarations are checked but not processed,
// unless the document is standalone; an internal one is read whatever standalone says.
TEST(Dtd, ProcessesNothingAfterAnUnreadParameterEntityUnlessStandalone) {
    // The internal entity i comes first and declares "before" and the attribute d. The external p
    // is never read, and "after" and the attribute e stand behind it.
    const std::string text =
        "<!DOCTYPE a [<!ENTITY % i '<!ENTITY before \"1\"><!ATTLIST a d CDATA \"1\">'>%i;"
        "<!ENTITY % p SYSTEM 'p'>%p;<!ENTITY after '2'><!ATTLIST a e CDATA '2'>]>";
    // The same text is read both ways, each time into a new Read, so nothing kept from the first
    // round can satisfy the second.
    for (const bool standalone : {false, true}) {
        Read read;
        ReadInto(read, text, standalone);
        EXPECT_NE(read.dtd.General("before"), nullptr);
        // Known only when standalone is true, so the flag itself is the expected result.
        EXPECT_EQ(read.dtd.General("after") != nullptr, standalone);
        // d alone when the declarations after "%p;" are skipped, d and e when they are processed.
        EXPECT_EQ(read.dtd.Attributes("a").size(), standalone ? 2u : 1u);
    }
}

// A DOCTYPE and whether a reference to an undeclared entity must be an error after it.
struct Undeclared {
    const char* name;
    std::string doctype;  // empty: no DOCTYPE at all
    bool standalone;
    // The expected result of UndeclaredIsError. When it is false, NormalizeAttribute leaves such a
    // reference in the value as written.
    bool error;
};

class UndeclaredReferences : public testing::TestWithParam<Undeclared> {};

TEST_P(UndeclaredReferences, AreAnErrorOnlyWhereNothingWasLeftUnread) {
    Read read;
    // Without a DOCTYPE the parser is not called, so that row checks a Dtd just as it is
    // constructed.
    if (!GetParam().doctype.empty()) ReadInto(read, GetParam().doctype, GetParam().standalone);
    EXPECT_EQ(read.dtd.UndeclaredIsError(), GetParam().error);
}

// An external subset or a reference to a parameter entity, even an internal one that was read,
// makes undeclared entities tolerable, as the declaration might stand elsewhere. Standalone takes
// that allowance away: externalSubset gives false, and the same DOCTYPE with standalone gives
// true.
INSTANTIATE_TEST_SUITE_P(
    Dtd, UndeclaredReferences,
    testing::Values(
        Undeclared{"noDoctype", "", false, true}, Undeclared{"nameOnly", "<!DOCTYPE a>", false, true},
        Undeclared{"internalSubsetOnly", "<!DOCTYPE a [<!ENTITY e 'x'>]>", false, true},
        Undeclared{"externalSubset", "<!DOCTYPE a SYSTEM 'a'>", false, false},
        Undeclared{"externalSubsetStandalone", "<!DOCTYPE a SYSTEM 'a'>", true, true},
        Undeclared{"internalParameterReference", "<!DOCTYPE a [<!ENTITY % p ''>%p;]>", false, false},
        Undeclared{"externalParameterStandalone", "<!DOCTYPE a [<!ENTITY % p SYSTEM 'p'>%p;]>", true, true}),
    [](const auto& info) { return info.param.name; });

// An attribute value as written between its quotes, and what must come out of it.
struct Normalized {
    const char* name;
    std::string literal;
    // False for the tokenized types, where leading and trailing spaces go and runs of spaces
    // shrink to one.
    bool cdata;
    std::string value;
};

class NormalizedValues : public testing::TestWithParam<Normalized> {
protected:
    void SetUp() override {
        // The external subset is there so that undeclared references are no error and stay in the
        // value; without it the rows using "&u;" and "&w;" would throw. The entity c holds
        // "&#xC0;E9." after its declaration, because only "&#38;" is replaced then.
        ReadInto(read_,
                 "<!DOCTYPE a SYSTEM 'a' [<!ENTITY s ' x  y '><!ENTITY n '&s;&s;'><!ENTITY c '&#38;#xC0;E9.'>"
                 "<!ENTITY w 'p&u;q'><!ENTITY t 'a\nb'><!ENTITY r '&#13;&#10;'><!ENTITY amp '&#38;#38;'>]>");
    }
    // A member, so that the text that the DTD's names point into lives until the test ends.
    Read read_;
};

// Each row runs against the one DTD from SetUp, so a new row may use its entities but should not
// change what they hold for the others.
TEST_P(NormalizedValues, FollowTheirType) {
    // Starts non-empty to show that NormalizeAttribute replaces the content of out and does not
    // append to it.
    std::string out = "left over";
    NormalizeAttribute(GetParam().literal, GetParam().cdata, read_.dtd, out);
    EXPECT_EQ(out, GetParam().value);
}

// In entitiesRecursively, "&n;" gives "&s;&s;" and each s gives " x  y ", hence "[ x  y  x  y ]";
// tokenized, the same text collapses to "[ x y x y ]". In tokenizedKeepsReferencedLineFeed only
// real spaces are trimmed or merged, so the referenced line feed survives with the space after it.
// The expected value of referenceBuiltOfTwo is split into two literals because "E9" would
// otherwise be taken as further digits of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Dtd, NormalizedValues,
    testing::Values(Normalized{"plain", "abc", true, "abc"}, Normalized{"empty", "", false, ""},
                    Normalized{"lineEndsAndTabsAreSpaces", "a\nb\tc", true, "a b c"},
                    Normalized{"characterReferencesAsThey", "&#10;&#x9;&#13;&#32;&#x0000000C0;", true,
                               "\n\t\r \xC3\x80"},
                    Normalized{"predefined", "&lt;&gt;&amp;&apos;&quot;", true, "<>&'\""},
                    Normalized{"entitiesRecursively", "[&n;]", true, "[ x  y  x  y ]"},
                    Normalized{"tokenizedCollapsed", "  [&n;]\t ", false, "[ x y x y ]"},
                    Normalized{"tokenizedKeepsReferencedLineFeed", " a&#10; b ", false, "a\n b"},
                    Normalized{"referenceBuiltOfTwo", "&c;", true,
                               "\xC3\x80"
                               "E9."},
                    Normalized{"undeclaredThroughEntityStaysAsWritten", "&w;", true, "p&u;q"},
                    Normalized{"undeclaredStaysAsWritten", "&u;", true, "&u;"},
                    Normalized{"entityLineEndIsASpace", "&t;", true, "a b"},
                    Normalized{"referencedCrLfAreTwoSpaces", "&r;", true, "  "},
                    Normalized{"predefinedRedeclaredStaysData", "&amp;", true, "&"}),
    [](const auto& info) { return info.param.name; });

// A value that must be refused under the DTD of its own DOCTYPE, which must itself be read without
// an error.
struct RefusedValue {
    const char* name;
    std::string doctype;
    std::string literal;
    Rule rule;
    // Where the mistake stands in the literal: for one in an entity's text, the reference.
    std::string_view at;
};

class RefusedValues : public testing::TestWithParam<RefusedValue> {};

TEST_P(RefusedValues, NameTheRule) {
    Read read;
    ReadInto(read, GetParam().doctype);
    // A reference to the parameter's own string: the exception points into the buffer given to
    // NormalizeAttribute, and a copy would have other addresses.
    const std::string& literal = GetParam().literal;
    std::string out;
    try {
        // Every row is read as CDATA, since the mistakes tested here do not depend on the type.
        NormalizeAttribute(literal, true, read.dtd, out);
        FAIL() << "accepted " << literal;
    } catch (const NotWellFormed& error) {
        EXPECT_EQ(error.rule, GetParam().rule) << error.what;
        // The place must be a byte of the literal. A pointer into an entity's text would fail
        // here, before the subtraction that needs a single buffer.
        ASSERT_TRUE(error.at >= literal.data() && error.at < literal.data() + literal.size()) << error.what;
        EXPECT_EQ(static_cast<std::size_t>(error.at - literal.data()), literal.find(GetParam().at))
            << error.what;
    }
}

// A document of a few bytes may bring in its bound and no more, however the text is split.
std::string Bomb(int levels, int references) {
    // The innermost entity is 1000 bytes, and each level multiplies that by the number of
    // references. Bomb(4, 100) is under 3000 bytes of DOCTYPE, yet "&e4;" would stand for 1000
    // times 100 to the fourth power, or 100,000,000,000 bytes.
    std::string doctype = "<!DOCTYPE a [<!ENTITY e0 '" + std::string(1000, 'x') + "'>";
    for (int level = 1; level <= levels; ++level) {
        std::string text;
        // Each level refers only to the one below, so the nesting stays at five entities and it is
        // the size that must be refused, not the depth.
        for (int i = 0; i < references; ++i) text += "&e" + std::to_string(level - 1) + ";";
        doctype += "<!ENTITY e" + std::to_string(level) + " '" + text + "'>";
    }
    return doctype + "]>";
}

// A chain of entities in which each holds just one reference, so the depth grows while the result
// stays the single byte "x". Reading "&e3;" of Nested(3) opens four entities: e3, e2, e1 and e0.
std::string Nested(int depth) {
    std::string doctype = "<!DOCTYPE a [<!ENTITY e0 'x'>";
    for (int level = 1; level <= depth; ++level) {
        doctype += "<!ENTITY e" + std::to_string(level) + " '&e" + std::to_string(level - 1) + ";'>";
    }
    return doctype + "]>";
}

// In loneAmpersandFromEntity "&#38;" leaves a bare "&" as the text of e, and when that is read
// again no name follows it. The rows with SYSTEM 'x' tolerate undeclared names, but a malformed
// reference is refused all the same. The row tooDeep opens kMaxEntityDepth + 1 entities, one more
// than the deepest chain accepted in the test of the bound.
INSTANTIATE_TEST_SUITE_P(
    Dtd, RefusedValues,
    testing::Values(
        RefusedValue{"lessThan", "<!DOCTYPE a>", "a<b", Rule::kAttribute, "<b"},
        RefusedValue{"lessThanFromEntity", "<!DOCTYPE a [<!ENTITY e 'x&#60;'>]>", "&e;", Rule::kAttribute,
                     "&e;"},
        RefusedValue{"loneAmpersandFromEntity", "<!DOCTYPE a [<!ENTITY e '&#38;'>]>", "&e;", Rule::kName,
                     "&e;"},
        RefusedValue{"undeclared", "<!DOCTYPE a>", "x&u;", Rule::kReference, "&u;"},
        RefusedValue{"undeclaredThroughEntity", "<!DOCTYPE a [<!ENTITY e 'p&u;q'>]>", "&e;", Rule::kReference,
                     "&e;"},
        RefusedValue{"external", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e'>]>", "&e;", Rule::kReference, "&e;"},
        RefusedValue{"unparsed", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e' NDATA n>]>", "&e;", Rule::kReference,
                     "&e;"},
        RefusedValue{"recursion", "<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&e;'>]>", "&e;", Rule::kEntity,
                     "&e;"},
        RefusedValue{"nameCharacter", "<!DOCTYPE a SYSTEM 'x'>", "&a\xC3\x97;", Rule::kName, "\xC3\x97"},
        RefusedValue{"noSemicolon", "<!DOCTYPE a SYSTEM 'x'>", "&a b", Rule::kReference, " b"},
        RefusedValue{"characterReferenceNotChar", "<!DOCTYPE a>", "&#xFFFE;", Rule::kCharacter, "&#"},
        RefusedValue{"tooDeep", Nested(kMaxEntityDepth), "&e" + std::to_string(kMaxEntityDepth) + ";",
                     Rule::kEntity, "&e"},
        RefusedValue{"bomb", Bomb(4, 100), "&e4;", Rule::kEntity, "&e4;"}),
    [](const auto& info) { return info.param.name; });

// The bound counts bytes, not characters: 1000 "é" 2000 times reads as 1000 "ee" 2000 times.
TEST(Dtd, BoundIsTheSameWhateverCharactersTheEntityHolds) {
    // Both units are two bytes long, so the two rounds differ only in the number of characters.
    // The loop variable is a std::string built from each literal.
    for (const std::string unit : {"\xC3\xA9", "ee"}) {
        std::string entity;
        for (int i = 0; i < 1000; ++i) entity += unit;
        Read read;
        ReadInto(read, "<!DOCTYPE a [<!ENTITY e '" + entity + "'>]>");
        std::string literal;
        for (int i = 0; i < 2000; ++i) literal += "&e;";
        std::string out;
        NormalizeAttribute(literal, true, read.dtd, out);
        // 2000 references to an entity of 2000 bytes give 4,000,000 bytes, which must still be
        // within the bound for both units.
        EXPECT_EQ(out.size(), 2000u * 2000u);
    }
    Read read;
    // The other side of the depth limit: e0 up to e(kMaxEntityDepth - 1) are exactly
    // kMaxEntityDepth entities open at once, and that is still read.
    ReadInto(read, Nested(kMaxEntityDepth - 1));
    std::string out;
    NormalizeAttribute("&e" + std::to_string(kMaxEntityDepth - 1) + ";", true, read.dtd, out);
    EXPECT_EQ(out, "x");
}

// Whole documents through the reader: what the DOCTYPE gives the rest of the document.
struct InDocument {
    const char* name;
    std::string document;
    bool standalone;
    // The value of the root's attribute x, or, for a refused document, the rule and where.
    std::string value;
    // Left out for a document that must be accepted; its presence decides how the test reads the
    // field above.
    std::optional<Rule> rule = std::nullopt;
};

class DoctypeInDocument : public testing::TestWithParam<InDocument> {};

// One body serves both outcomes: a result without an exception needs a row without a rule, and an
// exception needs a row with one.
TEST_P(DoctypeInDocument, GivesTheValuesOrTheMistake) {
    const InDocument& param = GetParam();
    const std::string& text = param.document;
    Tree tree;
    try {
        // The text is parsed in place, so a mistake's pointer can be turned into an offset below.
        // The root of each row is named a, as this call expects.
        ParseDocument(text.data(), text.data() + text.size(), 0, param.standalone, "a", tree);
        ASSERT_FALSE(param.rule.has_value()) << "accepted " << text;
        // Looked up in the tree and not in the DTD, so it also finds an attribute that the root
        // does not write and that came from a default.
        const Attribute* x = tree.FindAttribute(tree.Root(), "x");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->Value(), param.value);
    } catch (const NotWellFormed& error) {
        // Checked before the rule is read from the optional; a row that should have been accepted
        // fails here with the parser's message.
        ASSERT_TRUE(param.rule.has_value()) << error.what;
        EXPECT_EQ(error.rule, *param.rule) << error.what;
        // Here the value field is the text from the mistake on, and its first occurrence counts.
        // For lessThanFromEntity the closing quote in "&e;'" ties it to the root's attribute.
        EXPECT_EQ(static_cast<std::size_t>(error.at - text.data()), text.find(param.value)) << error.what;
    }
}

// The same DOCTYPE and root appear twice with "&e;" declared in a parameter entity: the value is
// "v" when not standalone and a reference error when standalone. Going through f, which is
// declared outside, does not help, and the mistake is then placed at "&f;". In defaultSupplied the
// root has no x, and the default " b  c " arrives as "b c".
INSTANTIATE_TEST_SUITE_P(
    Dtd, DoctypeInDocument,
    testing::Values(
        InDocument{"checkedAfterUnreadParameterEntity",
                   "<!DOCTYPE a [<!ENTITY % p SYSTEM 'p.ent'>%p;<!ATTLIST a x CDATA '<'>]><a/>", false, "<'",
                   Rule::kAttribute},
        InDocument{"referenceNameByTheFifthEdition", "<!DOCTYPE a SYSTEM 'x'><a x='&a\xC3\x97;'/>", false,
                   "\xC3\x97", Rule::kName},
        InDocument{"undeclaredThroughEntityStaysAsWritten",
                   "<!DOCTYPE a SYSTEM 'x' [<!ENTITY e 'p&u;q'>]><a x='&e;'/>", false, "p&u;q"},
        InDocument{"undeclaredWhereNothingIsUnread", "<!DOCTYPE a [<!ENTITY e 'x'>]><a x='&u;'/>", false,
                   "&u;'", Rule::kReference},
        InDocument{"lessThanFromEntity", "<!DOCTYPE a [<!ENTITY e '&#60;'>]><a x='&e;'/>", false, "&e;'",
                   Rule::kAttribute},
        InDocument{"defaultSupplied", "<!DOCTYPE a [<!ATTLIST a x NMTOKENS ' b  c '>]><a/>", false, "b c"},
        InDocument{"tokenizedValueNormalised", "<!DOCTYPE a [<!ATTLIST a x NMTOKEN #IMPLIED>]><a x='  b '/>",
                   false, "b"},
        InDocument{"internalParameterEntityReadWhenStandalone",
                   "<!DOCTYPE a [<!ENTITY % p '<!ATTLIST a x CDATA \"d\">'>%p;]><a/>", true, "d"},
        InDocument{"entityFromParameterEntityWhenNotStandalone",
                   "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\">'>%p;]><a x='&e;'/>", false, "v"},
        InDocument{"entityFromParameterEntityInValueWhenStandalone",
                   "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\">'>%p;]><a x='&e;'/>", true, "&e;'",
                   Rule::kReference},
        InDocument{"entityFromParameterEntityThroughAnotherWhenStandalone",
                   "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\">'>%p;<!ENTITY f '&e;'>]><a x='&f;'/>", true,
                   "&f;'", Rule::kReference}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kvzdll
