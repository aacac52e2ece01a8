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

// SipHash-2-4's own vectors: the key 00 01 .. 0F, the messages 00 01 .. of 0 and 15 bytes.
TEST(NameHash, IsSipHash24) {
    const HashKey key{0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL};
    std::string message;
    EXPECT_EQ(KeyedHash(message, key), 0x726FDB47DD0E0E31ULL);
    for (char c = 0; c < 15; ++c) message += c;
    EXPECT_EQ(KeyedHash(message, key), 0xA129CA6149BE45E5ULL);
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

// Through every growth of the table, each name keeps its value and no other name is found.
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
