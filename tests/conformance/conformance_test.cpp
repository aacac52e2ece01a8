// The XML conformance suite as one table: every file that is not well-formed is refused by
// KVZ_readFile, every well-formed one is loaded, and where the suite gives the canonical form
// of a valid document, every element of it is found through the cursor with its attributes and
// its text.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "canonical.h"
#include "catalogue.h"
#include "kvzdll.h"
#include "root_name.h"

namespace {

// The size of KVZ_getAttribute's buffer.
constexpr std::size_t kValueBuffer = 256;

std::string LastError() {
    char* text = KVZ_getLastError();
    std::string result = text != nullptr ? text : "(null)";
    KVZ_freeText(text);
    return result;
}

void ExpectRefused(const std::filesystem::path& file, const std::string& root) {
    if (KVZ_readFile(file.c_str(), root.c_str()) != 0) {
        ADD_FAILURE() << file.string() << " is not well-formed, but it was loaded with the root \"" << root
                      << "\"";
        return;
    }
    const std::string refused = LastError();
    // A refusal counts only when it is about the file and not about the root it was given, which
    // the read tells at the root's start tag, before what the root holds.
    EXPECT_EQ(KVZ_readAnyFile(file.c_str()), 0)
        << file.string() << " was refused only for its root \"" << root << "\": " << refused;
}

void ExpectValue(const std::string& name, const std::string& expected, const std::string& where) {
    if (expected.size() > kValueBuffer) {
        ADD_FAILURE() << where << ": the value is longer than the " << kValueBuffer << "-byte buffer";
        return;
    }
    char buffer[kValueBuffer] = {};
    if (KVZ_getAttribute(name.c_str(), buffer) == 0) {
        ADD_FAILURE() << where << ": " << LastError();
        return;
    }
    EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), expected) << where;
}

// Checks the selected group, which is element at level, and then its children in order.
void ExpectElement(const CanonicalElement& element, int32_t level, const std::string& where) {
    ExpectValue(element.name, element.text, where + " text");
    for (const auto& [name, value] : element.attributes) {
        if (name == element.name) {
            // KVZ_getAttribute gives the text for the group's own name.
            ADD_FAILURE() << where << ": attribute \"" << name << "\" cannot be told from the text";
            continue;
        }
        ExpectValue(name, value, where + " attribute \"" + name + "\"");
    }
    std::map<std::string, int> total;
    for (const CanonicalElement& child : element.children) ++total[child.name];
    std::map<std::string, int> seen;
    for (const CanonicalElement& child : element.children) {
        const int index = seen[child.name]++;
        const std::string at = where + "/" + child.name + "[" + std::to_string(index + 1) + "]";
        bool selected = KVZ_getFrstGroup(child.name.c_str(), level + 1) != 0;
        for (int next = 0; selected && next < index; ++next) {
            selected = KVZ_getNextGroup(child.name.c_str(), level + 1) != 0;
        }
        if (!selected) {
            ADD_FAILURE() << at << " is not there: " << LastError();
            continue;
        }
        ExpectElement(child, level + 1, at);
        if (index + 1 == total[child.name]) {
            EXPECT_EQ(KVZ_getNextGroup(child.name.c_str(), level + 1), 0) << at << " is followed by one more";
        }
    }
}

void ExpectCanonical(const SuiteCase& test, const std::string& root) {
    const CanonicalElement canonical = ReadCanonical(test.canonical);
    ASSERT_EQ(root, canonical.name) << test.file.string() << ": the first start tag is not the root";
    ASSERT_NE(KVZ_getFrstGroup(root.c_str(), 0), 0) << test.file.string() << ": " << LastError();
    ExpectElement(canonical, 0,
                  test.file.string() + " (canonical " + test.canonical.filename().string() + "): /" + root);
}

}  // namespace

// A case is shown as its file in the suite.
void PrintTo(const SuiteCase& test, std::ostream* out) {
    *out << test.file.lexically_relative(std::filesystem::path(XMLCONF_CATALOGUE).parent_path()).string();
}

namespace {

class ConformanceTest : public ::testing::TestWithParam<SuiteCase> {
protected:
    void TearDown() override { KVZ_reset(); }
};

TEST_P(ConformanceTest, IsReadAsTheSuiteSays) {
    const SuiteCase& test = GetParam();
    // A file that is not there would be refused for that alone.
    ASSERT_TRUE(std::filesystem::is_regular_file(test.file)) << test.file.string() << " is missing";
    const std::string root = FirstStartTagName(test.file);
    if (test.expected == Expected::kNotWellFormed) {
        ExpectRefused(test.file, root);
        return;
    }
    ASSERT_NE(KVZ_readFile(test.file.c_str(), root.c_str()), 0)
        << test.file.string() << " is well-formed, but: " << LastError();
    if (!test.canonical.empty()) ExpectCanonical(test, root);
}

std::string CaseName(const ::testing::TestParamInfo<SuiteCase>& info) {
    std::string name = info.param.id;
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    return name;
}

enum class Part { kNotWellFormed, kWellFormed, kCanonical };

// The cases of one part, so that each part's figure can be read from ctest on its own.
std::vector<SuiteCase> CasesOf(Part part) {
    static const std::vector<SuiteCase> kAll = StandaloneCases(XMLCONF_CATALOGUE);
    std::vector<SuiteCase> cases;
    for (const SuiteCase& test : kAll) {
        const Part its = test.expected == Expected::kNotWellFormed ? Part::kNotWellFormed
                         : test.canonical.empty()                  ? Part::kWellFormed
                                                                   : Part::kCanonical;
        if (its == part) cases.push_back(test);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NotWellFormed, ConformanceTest, ::testing::ValuesIn(CasesOf(Part::kNotWellFormed)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(WellFormed, ConformanceTest, ::testing::ValuesIn(CasesOf(Part::kWellFormed)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Canonical, ConformanceTest, ::testing::ValuesIn(CasesOf(Part::kCanonical)),
                         CaseName);

}  // namespace
