// One selected group per depth: first, last, next, and what each forgets.

#include "kvzdll_fixture.h"

namespace {

class SelectionTest : public KvzdllTest {
protected:
    void SetUp() override {
        KvzdllTest::SetUp();
        PutFileBytes("items.xml",
                     "<Order kind=\"root\">\n"
                     "  <ITEM id=\"1\"><Part>p1</Part></ITEM>\n"
                     "  <Note/>\n"
                     "  <ITEM id=\"2\"><Part>p2a</Part><Part>p2b</Part></ITEM>\n"
                     "  <ITEM id=\"3\"/>\n"
                     "</Order>\n");
        ASSERT_TRUE(Ok(KVZ_readFile("items.xml", "Order")));
    }
};

TEST_F(SelectionTest, FirstSearchesTheGroupSelectedOneLevelUp) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "1");
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p1");
}

TEST_F(SelectionTest, NextSkipsOtherNamesUntilThereIsNoMore) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "2");
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "3");
    EXPECT_EQ(Failure(KVZ_getNextGroup("ITEM", 1)), "no group \"ITEM\" follows group \"ITEM\" at level 1");
}

TEST_F(SelectionTest, NextStartsFromTheSelectedGroupWhateverItsName) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Note", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "2");
}

TEST_F(SelectionTest, LevelTwoFollowsTheItemSelectedAtLevelOne) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p2a");
    ASSERT_TRUE(Ok(KVZ_getNextGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p2b");
}

TEST_F(SelectionTest, LastSelectsTheLastOfItsNameAmongTheChildrenOneLevelUp) {
    ASSERT_TRUE(Ok(KVZ_getLastGroup("ITEM", 1)));
    EXPECT_EQ(Value("id"), "3");
    EXPECT_EQ(Failure(KVZ_getNextGroup("ITEM", 1)), "no group \"ITEM\" follows group \"ITEM\" at level 1");
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getLastGroup("Part", 2)));
    EXPECT_EQ(Value("Part"), "p2b");
    ASSERT_TRUE(Ok(KVZ_getLastGroup("Order", 0)));
    EXPECT_EQ(Value("kind"), "root");
}

TEST_F(SelectionTest, NewSelectionForgetsDeeperOnes) {
    struct Case {
        const char* what;
        int32_t (*reselect)();
        const char* deepestId;
    };
    const Case cases[] = {
        {"first at level 1", [] { return KVZ_getFrstGroup("ITEM", 1); }, "1"},
        {"next at level 1", [] { return KVZ_getNextGroup("ITEM", 1); }, "2"},
        {"last at level 1", [] { return KVZ_getLastGroup("ITEM", 1); }, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
        ASSERT_TRUE(Ok(c.reselect()));
        EXPECT_EQ(Value("id"), c.deepestId);
        EXPECT_EQ(Failure(KVZ_getNextGroup("Part", 2)), "no group is selected at level 2");
    }
}

TEST_F(SelectionTest, RootAtLevelZeroForgetsEverythingBelow) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Order", 0)));
    EXPECT_EQ(Value("kind"), "root");
    EXPECT_EQ(Failure(KVZ_getNextGroup("ITEM", 1)), "no group is selected at level 1");
}

struct FailedSelection {
    const char* label;
    int32_t (*call)();
    const char* error;
    int32_t level;
    // A selection at that level that works again, as the kept selection above it lets it, and
    // the value it then shows.
    int32_t (*reselect)();
    const char* valueName;
    const char* value;
};

void PrintTo(const FailedSelection& failed, std::ostream* out) { *out << failed.label; }

// From ITEM 2 and its first Part selected, a selection that fails.
class FailedSelectionTest : public SelectionTest, public ::testing::WithParamInterface<FailedSelection> {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
        ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
        ASSERT_TRUE(Ok(KVZ_writeFile("before.xml")));
    }
};

TEST_P(FailedSelectionTest, LeavesNothingToActOnAtItsLevelUntilASelectionWorks) {
    const FailedSelection& failed = GetParam();
    EXPECT_EQ(Failure(failed.call()), failed.error);
    ExpectNothingSelectedAt(failed.level);

    ASSERT_TRUE(Ok(failed.reselect()));
    EXPECT_EQ(Value(failed.valueName), failed.value);
    ASSERT_TRUE(Ok(KVZ_writeFile("after.xml")));
    EXPECT_EQ(FileBytes("after.xml"), FileBytes("before.xml")) << "a call acted on a group all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailedSelectionTest,
    ::testing::Values(FailedSelection{"firstAtLevel2", [] { return KVZ_getFrstGroup("Nothing", 2); },
                                      "group \"ITEM\" has no group \"Nothing\"", 2,
                                      [] { return KVZ_getFrstGroup("Part", 2); }, "Part", "p2a"},
                      FailedSelection{"nextAtLevel2", [] { return KVZ_getNextGroup("Nothing", 2); },
                                      "no group \"Nothing\" follows group \"Part\" at level 2", 2,
                                      [] { return KVZ_getFrstGroup("Part", 2); }, "Part", "p2a"},
                      FailedSelection{"lastAtLevel2", [] { return KVZ_getLastGroup("Nothing", 2); },
                                      "group \"ITEM\" has no group \"Nothing\"", 2,
                                      [] { return KVZ_getLastGroup("Part", 2); }, "Part", "p2b"},
                      FailedSelection{"firstAtLevel1", [] { return KVZ_getFrstGroup("Nothing", 1); },
                                      "group \"Order\" has no group \"Nothing\"", 1,
                                      [] { return KVZ_getFrstGroup("ITEM", 1); }, "id", "1"},
                      FailedSelection{"nextAtLevel1", [] { return KVZ_getNextGroup("Note", 1); },
                                      "no group \"Note\" follows group \"ITEM\" at level 1", 1,
                                      [] { return KVZ_getFrstGroup("ITEM", 1); }, "id", "1"},
                      FailedSelection{"rootAtLevel0", [] { return KVZ_getFrstGroup("ITEM", 0); },
                                      "the root is group \"Order\", not \"ITEM\"", 0,
                                      [] { return KVZ_getFrstGroup("Order", 0); }, "kind", "root"},
                      FailedSelection{"lastRootAtLevel0", [] { return KVZ_getLastGroup("ITEM", 0); },
                                      "the root is group \"Order\", not \"ITEM\"", 0,
                                      [] { return KVZ_getLastGroup("Order", 0); }, "kind", "root"},
                      FailedSelection{"nextAtLevel0", [] { return KVZ_getNextGroup("Order", 0); },
                                      "no group \"Order\" follows group \"Order\" at level 0", 0,
                                      [] { return KVZ_getFrstGroup("Order", 0); }, "kind", "root"},
                      // Below what is selected: the selections above it stay, down to the Part at level 2.
                      FailedSelection{"belowTheDeepestSelection", [] { return KVZ_getFrstGroup("Part", 4); },
                                      "no group is selected at level 3 to search for \"Part\" at level 4", 4,
                                      [] { return KVZ_getNextGroup("Part", 2); }, "Part", "p2b"},
                      FailedSelection{"lastBelowTheDeepestSelection",
                                      [] { return KVZ_getLastGroup("Part", 4); },
                                      "no group is selected at level 3 to search for \"Part\" at level 4", 4,
                                      [] { return KVZ_getLastGroup("ITEM", 1); }, "id", "3"}),
    [](const ::testing::TestParamInfo<FailedSelection>& info) { return info.param.label; });

TEST_F(SelectionTest, SelectionRefusedForItsArgumentsChangesNothing) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    EXPECT_EQ(Failure(KVZ_getFrstGroup("ITEM", -1)), "level -1 is negative");
    EXPECT_EQ(Failure(KVZ_getNextGroup("ITEM", -2)), "level -2 is negative");
    EXPECT_EQ(Failure(KVZ_getLastGroup("ITEM", -3)), "level -3 is negative");
    EXPECT_EQ(Failure(KVZ_getFrstGroup(nullptr, 1)), "the group name is missing (null pointer)");
    EXPECT_EQ(Failure(KVZ_getNextGroup(nullptr, 1)), "the group name is missing (null pointer)");
    EXPECT_EQ(Failure(KVZ_getLastGroup(nullptr, 1)), "the group name is missing (null pointer)");
    EXPECT_EQ(Value("id"), "2");
}

TEST_F(SelectionTest, NewGroupGoesUnderTheDeepestSelectionWhichStays) {
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("ITEM", 1)));
    ASSERT_TRUE(Ok(KVZ_newGroup("Extra")));
    EXPECT_EQ(Value("id"), "2");
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Part", 2)));
    ASSERT_TRUE(Ok(KVZ_getNextGroup("Extra", 2)));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("ITEM", 1)));
    EXPECT_EQ(Failure(KVZ_getFrstGroup("Extra", 2)), "group \"ITEM\" has no group \"Extra\"");
}

TEST_F(SelectionTest, NothingToSelectWithoutADocument) {
    ASSERT_TRUE(Ok(KVZ_reset()));
    EXPECT_EQ(Failure(KVZ_getFrstGroup("Order", 0)), "no document to select group \"Order\" in");
    EXPECT_EQ(Failure(KVZ_getNextGroup("ITEM", 1)), "no document to select group \"ITEM\" in");
    EXPECT_EQ(Failure(KVZ_getLastGroup("ITEM", 1)), "no document to select group \"ITEM\" in");
}

}  // namespace
