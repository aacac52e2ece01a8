// Walking a document without knowing its names: any root, any group, attributes by position.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kvzdll_fixture.h"

namespace {

// Checks the calls that walk a document by level and position, mostly against one small file that
// SetUp writes and reads afresh for each test. The root is level 0, a selection at one level rests
// on the group selected above it, and calls without a level act on the deepest group selected, so
// tests select from the root downwards. NameAt and Attributes turn the library's fixed buffers
// into strings to compare. Calls that must fail stand in a table with their error and their effect
// on the selection, and WritesNothing shows that they leave buffers alone. The last tests use the
// plain fixture and documents of their own.
class WalkTest : public KvzdllTest {
protected:
    void SetUp() override {
        KvzdllTest::SetUp();
        // Each part has a use: the comment, the text between the Parts and the processing
        // instruction must not count as groups, the DOCTYPE gives a Box without a size the default
        // "M", and one attribute shares the root's name.
        ASSERT_TRUE(PutFileBytes("walk.xml",
                                 "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE Shipment [<!ATTLIST Box size CDATA \"M\">]>\n"
                                 "<Shipment to=\"Oslo\" Shipment=\"as the group\">\n"
                                 "  <!-- packed -->\n"
                                 "  <Box id=\"1\"><Part>p1</Part>text<Part>p2</Part></Box>\n"
                                 "  <?note ?>\n"
                                 "  <Pallet/>\n"
                                 "  <Box id=\"2\" size=\"L\"/>\n"
                                 "</Shipment>\n"));
        // Reading selects the root, so tests may ask for its attributes at once.
        ASSERT_TRUE(Ok(KVZ_readAnyFile("walk.xml")));
    }

    static std::string NameAt(int32_t level) {
        char buffer[KVZ_VALUE_SIZE] = {};
        EXPECT_TRUE(Ok(KVZ_getGroupName(level, buffer)));
        // Bounded, because a name of 256 bytes fills the buffer without a NUL. After a failed call
        // the zeroed buffer gives "".
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }

    // "name=value" for each attribute of the selected group, by position.
    static std::vector<std::string> Attributes() {
        // If the call fails without setting the count, -1 keeps the loop from running.
        int32_t count = -1;
        EXPECT_TRUE(Ok(KVZ_getAttCount(&count)));
        std::vector<std::string> attributes;
        for (int32_t index = 0; index < count; ++index) {
            // Zeroed anew for each attribute; both are read up to the first NUL, so this helper
            // suits only names and values shorter than the buffer.
            char name[KVZ_VALUE_SIZE] = {};
            char value[KVZ_VALUE_SIZE] = {};
            EXPECT_TRUE(Ok(KVZ_getAttByPos(index, name, value)));
            attributes.push_back(std::string(name) + "=" + value);
        }
        return attributes;
    }
};

TEST_F(WalkTest, ReachesEveryGroupInOrderWhateverItsName) {
    // Depth first: down while there is a first child, else on to the next one up the tree.
    std::vector<std::string> reached;
    int32_t level = 0;
    // Level 0 has no parent, so the first child there is the root itself.
    ASSERT_TRUE(Ok(KVZ_getFrstChild(0)));
    while (true) {
        reached.push_back(std::string(2 * level, ' ') + NameAt(level));
        // A failed try downwards clears only the level below, so the walk can still go on from the
        // group at this level.
        if (KVZ_getFrstChild(level + 1) != 0) {
            ++level;
            continue;
        }
        while (level >= 0 && KVZ_getNextChild(level) == 0) --level;
        // Below 0 once the root has no next group either. After the second Part, level 2 has no
        // next, so the walk climbs to level 1 and finds Pallet; after the last Box it climbs past
        // level 0 and ends.
        if (level < 0) break;
    }
    EXPECT_EQ(reached,
              (std::vector<std::string>{"Shipment", "  Box", "    Part", "    Part", "  Pallet", "  Box"}));
}

TEST_F(WalkTest, AttributesComeByPositionAsTheFileHasThemAndDefaultsAfter) {
    EXPECT_EQ(Attributes(), (std::vector<std::string>{"to=Oslo", "Shipment=as the group"}));
    ASSERT_TRUE(Ok(KVZ_getFrstChild(1)));
    // The first Box has no size in its tag, so the default from the DOCTYPE follows its own id.
    EXPECT_EQ(Attributes(), (std::vector<std::string>{"id=1", "size=M"}));
    ASSERT_TRUE(Ok(KVZ_getFrstChild(2)));
    // Having no attributes is no failure: the count succeeds with 0.
    EXPECT_EQ(Attributes(), std::vector<std::string>{});
}

TEST_F(WalkTest, AnAttributeAddedComesLast) {
    // Makes the attribute and sets its value in one call, on the root, which is still selected
    // from the read.
    ASSERT_TRUE(Ok(KVZ_newAttPutVal("from", "Bergen")));
    EXPECT_EQ(Attributes(), (std::vector<std::string>{"to=Oslo", "Shipment=as the group", "from=Bergen"}));
}

TEST_F(WalkTest, NameFreeAndNamedSelectionsMeetAtEachLevel) {
    ASSERT_TRUE(Ok(KVZ_getFrstChild(1)));
    ASSERT_TRUE(Ok(KVZ_getNextChild(1)));
    EXPECT_EQ(NameAt(1), "Pallet");
    // Goes on from Pallet, which was selected without a name, to the next group called Box: the
    // second one, with id 2.
    ASSERT_TRUE(Ok(KVZ_getNextGroup("Box", 1)));
    EXPECT_EQ(Value("id"), "2");
    // Searches from the start of the level again, so it goes back to the first Box, the only one
    // with Parts.
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Box", 1)));
    ASSERT_TRUE(Ok(KVZ_getFrstChild(2)));
    EXPECT_EQ(Value("Part"), "p1");
    // Names can be asked for at any selected level, while Value reads from the deepest one, here
    // the Part.
    EXPECT_EQ(NameAt(0), "Shipment");
    EXPECT_EQ(NameAt(1), "Box");
}

// The call is stored as a function because it must run inside the test, once the document is read
// and the groups are selected, not when the table is built.
struct Refusal {
    const char* label;
    std::function<int32_t()> call;
    const char* error;
    // The level at which nothing is selected afterwards, for a selection; -1 when the
    // selection stays as it was.
    int32_t unselected;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }

class WalkRefusalTest : public WalkTest, public ::testing::WithParamInterface<Refusal> {};

// From the root, the first Box (level 1) and its first Part (level 2) selected.
TEST_P(WalkRefusalTest, IsReportedAndWritesNothing) {
    ASSERT_TRUE(Ok(KVZ_getFrstChild(1)));
    ASSERT_TRUE(Ok(KVZ_getFrstChild(2)));
    EXPECT_EQ(Failure(GetParam().call()), GetParam().error);
    // A failed selection clears its level, so the old group there is not mistaken for a new one. A
    // negative level or a failed read leaves the first Part selected, which "p1" proves.
    if (GetParam().unselected >= 0) {
        ExpectNothingSelectedAt(GetParam().unselected);
    } else {
        EXPECT_EQ(Value("Part"), "p1");
    }
}

// Filled with 'x', so that a call that writes shows it.
char* Untouched(std::array<char, KVZ_VALUE_SIZE>& buffer) {
    buffer.fill('x');
    return buffer.data();
}

// Hands the call two filled buffers and passes its result on, so that the caller can still check
// the error text. A call that needs one buffer ignores the other.
int32_t WritesNothing(const std::function<int32_t(char*, char*)>& call) {
    std::array<char, KVZ_VALUE_SIZE> first{};
    std::array<char, KVZ_VALUE_SIZE> second{};
    const int32_t result = call(Untouched(first), Untouched(second));
    const auto filled = [](const std::array<char, KVZ_VALUE_SIZE>& b) {
        return std::all_of(b.begin(), b.end(), [](char c) { return c == 'x'; });
    };
    EXPECT_TRUE(filled(first) && filled(second)) << "a failed call wrote into a buffer";
    return result;
}

// With levels 0 to 2 selected, KVZ_getFrstChild(n) needs a group at n - 1 and KVZ_getNextChild(n)
// one at n. So level 3 fails in two ways: the Part holds no group, or nothing is selected there to
// go on from.
INSTANTIATE_TEST_SUITE_P(
    Calls, WalkRefusalTest,
    ::testing::Values(
        Refusal{"firstChildNegative", [] { return KVZ_getFrstChild(-1); }, "level -1 is negative", -1},
        Refusal{"nextChildNegative", [] { return KVZ_getNextChild(-2); }, "level -2 is negative", -1},
        Refusal{"firstChildOfNothing", [] { return KVZ_getFrstChild(4); },
                "no group is selected at level 3 to search at level 4", 4},
        Refusal{"firstChildOfEmpty", [] { return KVZ_getFrstChild(3); }, "group \"Part\" holds no group", 3},
        Refusal{"nextChildOfNothing", [] { return KVZ_getNextChild(3); }, "no group is selected at level 3",
                3},
        Refusal{"nextChildPastTheLast",
                [] {
                    // The first step reaches the second Part, the last in its Box, so that the
                    // next one has nowhere to go.
                    EXPECT_EQ(KVZ_getNextChild(2), 1);
                    return KVZ_getNextChild(2);
                },
                "no group follows group \"Part\" at level 2", 2},
        Refusal{"rootHasNoNext", [] { return KVZ_getNextChild(0); },
                "no group follows group \"Shipment\" at level 0", 0},
        Refusal{"nameNegative",
                [] { return WritesNothing([](char* name, char*) { return KVZ_getGroupName(-1, name); }); },
                "level -1 is negative", -1},
        Refusal{"nameOfNothing",
                [] { return WritesNothing([](char* name, char*) { return KVZ_getGroupName(3, name); }); },
                "no group is selected at level 3", -1},
        Refusal{"attributeNegative",
                [] { return WritesNothing([](char* n, char* v) { return KVZ_getAttByPos(-1, n, v); }); },
                "attribute position -1 is negative", -1},
        Refusal{"attributePastTheLast",
                [] { return WritesNothing([](char* n, char* v) { return KVZ_getAttByPos(0, n, v); }); },
                "group \"Part\" has no attribute at position 0", -1}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

// A name or a value longer than the buffer fails, as KVZ_getAttribute does, and writes nothing;
// one of exactly KVZ_VALUE_SIZE bytes fills the buffer without a NUL.
TEST_F(KvzdllTest, NamesAndValuesFitTheBufferOrFail) {
    const std::string longest(KVZ_VALUE_SIZE, 'n');
    const std::string tooLong(KVZ_VALUE_SIZE + 1, 'n');
    ASSERT_TRUE(Ok(KVZ_newFile(longest.c_str())));
    // The limit holds for reading only: longer names and values are accepted here. Position 0 gets
    // a value too long, position 1 a name too long, and position 2 a pair that fits.
    ASSERT_TRUE(Ok(KVZ_newAttPutVal(longest.c_str(), tooLong.c_str())));
    ASSERT_TRUE(Ok(KVZ_newAttPutVal(tooLong.c_str(), "short")));
    ASSERT_TRUE(Ok(KVZ_newAttPutVal("a", longest.c_str())));
    std::array<char, KVZ_VALUE_SIZE> name{};
    std::array<char, KVZ_VALUE_SIZE> value{};
    ASSERT_TRUE(Ok(KVZ_getGroupName(0, name.data())));
    // Compared over the whole array, since no NUL ends the name.
    EXPECT_EQ(std::string(name.begin(), name.end()), longest);
    // The name would fit here, yet its buffer must stay untouched too: nothing is copied until
    // both are known to fit.
    EXPECT_EQ(
        Failure(WritesNothing([](char* n, char* v) { return KVZ_getAttByPos(0, n, v); })),
        "value of attribute \"" + longest + "\" of group \"" + longest + "\" is 257 bytes; at most 256 fit");
    EXPECT_EQ(Failure(WritesNothing([](char* n, char* v) { return KVZ_getAttByPos(1, n, v); })),
              "name of attribute 1 of group \"" + longest + "\" is 257 bytes; at most 256 fit");
    ASSERT_TRUE(Ok(KVZ_getAttByPos(2, name.data(), value.data())));
    EXPECT_EQ(std::string(value.begin(), value.end()), longest);
    // The buffer still held 256 times 'n' from the name read above, so this passes only if a NUL
    // was written after "a".
    EXPECT_STREQ(name.data(), "a");

    ASSERT_TRUE(Ok(KVZ_newFile(tooLong.c_str())));
    EXPECT_EQ(Failure(WritesNothing([](char* n, char*) { return KVZ_getGroupName(0, n); })),
              "name of the group at level 0 is 257 bytes; at most 256 fit");
}

TEST_F(KvzdllTest, ReadAnyFileTakesWhicheverRootTheFileHas) {
    for (const char* root : {"Order", "x", "Shipment"}) {
        SCOPED_TRACE(root);
        ASSERT_TRUE(PutFileBytes("any.xml", std::string("<").append(root).append(" a=\"1\"/>")));
        // Each pass replaces the document of the pass before without a reset between them.
        ASSERT_TRUE(Ok(KVZ_readAnyFile("any.xml")));
        char name[KVZ_VALUE_SIZE] = {};
        ASSERT_TRUE(Ok(KVZ_getGroupName(0, name)));
        EXPECT_STREQ(name, root);
        EXPECT_EQ(Value("a"), "1");
    }
}

// The three forms of a failed read, which a caller may take apart: a rule with its line and
// column, another root, and any other reason the file could not be read.
TEST_F(KvzdllTest, AFailedReadSaysWhyInOneOfThreeForms) {
    ASSERT_TRUE(PutFileBytes("broken.xml", "<a>\n  <b></c>\n</a>\n"));
    // Lines and columns count from 1. In "  <b></c>" the start tag takes columns 3 to 5 and "</" 6
    // and 7, so column 8 is the name in the end tag.
    EXPECT_EQ(
        Failure(KVZ_readAnyFile("broken.xml")),
        "\"broken.xml\" line 2, column 8: element: the end tag \"c\" does not match the start tag \"b\"");
    ASSERT_TRUE(PutFileBytes("other.xml", "<a/>"));
    EXPECT_EQ(Failure(KVZ_readFile("other.xml", "b")), "root of \"other.xml\" is \"a\", expected \"b\"");
    EXPECT_EQ(Failure(KVZ_readAnyFile("missing.xml")),
              "cannot read \"missing.xml\": No such file or directory");
}

}  // namespace
