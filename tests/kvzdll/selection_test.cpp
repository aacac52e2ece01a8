// One selected group per depth: first, next, and what each forgets.

#include "kvzdll_fixture.h"

namespace {

// Checks how the library moves its selection through a small document that SetUp writes and reads
// afresh for each test. KVZ_getFrstGroup searches under the group selected one level higher, and
// KVZ_getNextGroup goes on from the group selected at the level itself. The selection lives in the
// library between calls, so the order of calls in a test is part of what it checks. value() shows
// where the selection stands: it reads from the deepest selected group, an attribute by its name
// or the text by the group's own name.
class SelectionTest : public KvzdllTest {
protected:
    void SetUp() override {
        KvzdllTest::SetUp();
        // Note stands between the first two ITEMs so that a search has something to skip, and the
        // ITEMs hold one, two and no Parts so that a search under the wrong one shows.
        putFileBytes("items.xml",
                     "<Order kind=\"root\">\n"
                     "  <ITEM id=\"1\"><Part>p1</Part></ITEM>\n"
                     "  <Note/>\n"
                     "  <ITEM id=\"2\"><Part>p2a</Part><Part>p2b</Part></ITEM>\n"
                     "  <ITEM id=\"3\"/>\n"
                     "</Order>\n");
        ASSERT_TRUE(ok(KVZ_readFile("items.xml", "Order")));
    }
};

TEST_F(SelectionTest, FirstSearchesTheGroupSelectedOneLevelUp) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    EXPECT_EQ(value("id"), "1");
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Part", 2)));
    EXPECT_EQ(value("Part"), "p1");
}

TEST_F(SelectionTest, NextSkipsOtherNamesUntilThereIsNoMore) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(value("id"), "2");
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(value("id"), "3");
    EXPECT_EQ(failure(KVZ_getNextGroup("ITEM", 1)), "no group \"ITEM\" follows group \"ITEM\" at level 1");
    // The failed search leaves the last match selected.
    EXPECT_EQ(value("id"), "3");
}

TEST_F(SelectionTest, NextStartsFromTheSelectedGroupWhateverItsName) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Note", 1)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    // The search only goes forward, so it finds the ITEM after Note and not the first one.
    EXPECT_EQ(value("id"), "2");
}

TEST_F(SelectionTest, LevelTwoFollowsTheItemSelectedAtLevelOne) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Part", 2)));
    // A search that started from the first ITEM would give "p1".
    EXPECT_EQ(value("Part"), "p2a");
    ASSERT_TRUE(ok(KVZ_getNextGroup("Part", 2)));
    EXPECT_EQ(value("Part"), "p2b");
}

TEST_F(SelectionTest, NewSelectionForgetsDeeperOnes) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        int32_t (*reselect)();
        const char* deepest_id;
    };
    const Case cases[] = {
        {"first at level 1", [] { return KVZ_getFrstGroup("ITEM", 1); }, "1"},
        {"next at level 1", [] { return KVZ_getNextGroup("ITEM", 1); }, "2"},
    };
    // Each round starts again from the first ITEM, so the cases do not depend on each other; from
    // there "next" arrives at id 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
        ASSERT_TRUE(ok(KVZ_getFrstGroup("Part", 2)));
        ASSERT_TRUE(ok(c.reselect()));
        EXPECT_EQ(value("id"), c.deepest_id);
        // Part was selected before the reselection, so this failure shows that level 2 was
        // cleared, not merely left unused.
        EXPECT_EQ(failure(KVZ_getNextGroup("Part", 2)), "no group is selected at level 2");
    }
}

TEST_F(SelectionTest, RootAtLevelZeroForgetsEverythingBelow) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Order", 0)));
    EXPECT_EQ(value("kind"), "root");
    EXPECT_EQ(failure(KVZ_getNextGroup("ITEM", 1)), "no group is selected at level 1");
    // Level 0 holds only the root, so the name has to match it, and the root has no sibling for a
    // next search to find.
    EXPECT_EQ(failure(KVZ_getFrstGroup("ITEM", 0)), "the root is group \"Order\", not \"ITEM\"");
    EXPECT_EQ(failure(KVZ_getNextGroup("Order", 0)), "no group \"Order\" follows group \"Order\" at level 0");
}

TEST_F(SelectionTest, FailedSelectionKeepsTheSelection) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Part", 2)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("Part", 2)));
    EXPECT_EQ(failure(KVZ_getFrstGroup("Nothing", 2)), "group \"ITEM\" has no group \"Nothing\"");
    EXPECT_EQ(failure(KVZ_getFrstGroup("Nothing", 1)), "group \"Order\" has no group \"Nothing\"");
    // Levels 0 to 2 are selected here, so level 4 has no parent at level 3 to search in.
    EXPECT_EQ(failure(KVZ_getFrstGroup("Part", 4)),
              "no group is selected at level 3 to search for \"Part\" at level 4");
    EXPECT_EQ(failure(KVZ_getFrstGroup("ITEM", -1)), "level -1 is negative");
    EXPECT_EQ(failure(KVZ_getNextGroup("ITEM", -2)), "level -2 is negative");
    // Five failed calls, at deeper, equal and higher levels, have left the second Part selected.
    EXPECT_EQ(value("Part"), "p2b");
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Order", 0)));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    EXPECT_EQ(value("id"), "1");
}

TEST_F(SelectionTest, NewGroupGoesUnderTheDeepestSelectionWhichStays) {
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(ok(KVZ_newGroup("Extra")));
    EXPECT_EQ(value("id"), "2");
    ASSERT_TRUE(ok(KVZ_getFrstGroup("Part", 2)));
    // Getting from Part to Extra shows two things: Extra became a child of the second ITEM, and it
    // was added behind the Part that was already there.
    ASSERT_TRUE(ok(KVZ_getNextGroup("Extra", 2)));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("ITEM", 1)));
    EXPECT_EQ(failure(KVZ_getFrstGroup("Extra", 2)), "group \"ITEM\" has no group \"Extra\"");
}

TEST_F(SelectionTest, NothingToSelectWithoutADocument) {
    ASSERT_TRUE(ok(KVZ_reset()));
    EXPECT_EQ(failure(KVZ_getFrstGroup("Order", 0)), "no document to select group \"Order\" in");
    // The missing document is reported ahead of the missing selection at level 1.
    EXPECT_EQ(failure(KVZ_getNextGroup("ITEM", 1)), "no document to select group \"ITEM\" in");
}

}  // namespace
