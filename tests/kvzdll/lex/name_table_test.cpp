// The keyed hash and the table of names that the reader keys by names from the document.

#include "name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "name_hash.h"

namespace {

using kvzdll::HashKey;
using kvzdll::KeyedHash;
using kvzdll::NameTable;

// SipHash-1-3 under the key of zeros, as CPython 3.11 gives it (PYTHONHASHSEED=0, hash(b"abc")
// and hash(bytes(range(15))), as unsigned).
TEST(NameHash, IsSipHash13) {
    const HashKey key{0, 0};
    EXPECT_EQ(KeyedHash("abc", key), 0xC03BC3A0042630F2ULL);
    std::string message;
    for (char c = 0; c < 15; ++c) message += c;
    EXPECT_EQ(KeyedHash(message, key), 0xF30EB725BB91C9EAULL);
}

TEST(NameHash, DependsOnTheKey) {
    EXPECT_NE(KeyedHash("name", {1, 2}), KeyedHash("name", {1, 3}));
    EXPECT_NE(KeyedHash("name", {1, 2}), KeyedHash("name", {2, 2}));
}

TEST(NameTable, FindsWhatWasPutInAndTheFirstValueBinds) {
    NameTable<int> table;
    EXPECT_EQ(table.Find("a"), nullptr);
    EXPECT_TRUE(table.Insert("a", 1).second);
    const auto [again, added] = table.Insert("a", 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, 1);
    ASSERT_NE(table.Find("a"), nullptr);
    EXPECT_EQ(*table.Find("a"), 1);
    EXPECT_EQ(table.Find("b"), nullptr);
    EXPECT_EQ(table.Find("aa"), nullptr);
}

// A name looked up in vain, then put in, is found: what the table remembers of the look-up goes.
TEST(NameTable, FindsANameLookedUpBeforeItWasPutIn) {
    NameTable<int> table;
    table.Insert("other", 0);
    EXPECT_EQ(table.Find("late"), nullptr);
    table.Insert("late", 7);
    ASSERT_NE(table.Find("late"), nullptr);
    EXPECT_EQ(*table.Find("late"), 7);
    EXPECT_EQ(*table.Find("other"), 0);
}

// Through every growth of the table, each name keeps its value and no other name is found.
// Names of every length around the bytes a recent look-up keeps, and of 255 bytes, the length
// that marks a recent place as empty: each is found exactly when it was put in (AddressSanitizer,
// in make sanitize, holds that no look reads past what it compares).
TEST(NameTable, FindsNamesOfEveryLengthOnce) {
    NameTable<int> table;
    std::vector<std::string> names;
    for (const std::size_t length : {1, 22, 23, 24, 254, 255, 256}) names.emplace_back(length, 'n');
    for (const std::string& name : names) EXPECT_EQ(table.Find(name), nullptr) << name.size();
    for (std::size_t i = 0; i < names.size(); ++i) table.Insert(names[i], static_cast<int>(i));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int* value = table.Find(names[i]);
        ASSERT_NE(value, nullptr) << names[i].size();
        EXPECT_EQ(*value, static_cast<int>(i));
    }
}

TEST(NameTable, KeepsEveryNameAsItGrows) {
    std::vector<std::string> names;
    for (int i = 0; i < 100'000; ++i) names.push_back("n" + std::to_string(i));
    NameTable<int> table;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) ASSERT_TRUE(table.Insert(names[i], i).second);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const int* value = table.Find(names[i]);
        ASSERT_NE(value, nullptr) << names[i];
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(table.Find("n100000"), nullptr);
}

}  // namespace
