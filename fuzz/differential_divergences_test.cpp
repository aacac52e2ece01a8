// Every known divergence checked rather than skipped: its example is read by the library, which
// must answer what the entry's rule gives; the entry recognises the example as the two read it,
// and not its negative example. Whether libxml2 still answers otherwise is only printed: a fix
// there must not fail a test here.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "differential.h"
#include "differential_divergences.h"
#include "harness.h"
#include "kvzdll.h"

namespace differential {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Divergence.
void PrintTo(const Divergence& divergence, std::ostream* out) { *out << divergence.name; }

namespace {

class KnownDivergenceTest : public ::testing::TestWithParam<Divergence> {
protected:
    // Runs even when a failed ASSERT has left the test early, so the library is reset before the
    // next one.
    void TearDown() override { KVZ_reset(); }
};

TEST_P(KnownDivergenceTest, ExampleAnsweredByTheRuleAndRecognised) {
    const Divergence& divergence = GetParam();
    const std::string file = PrivateFolder() + "/divergence.xml";
    const Reading& example = divergence.example;
    PutFile(file, example.input);
    const bool accepted = KVZ_readFile(file.c_str(), divergence.root) != 0;
    ASSERT_EQ(accepted, example.kvzAccepted) << divergence.rule << ": " << LastError();
    for (const ExpectedValue& expected : divergence.values) {
        ASSERT_NE(KVZ_getFrstGroup(divergence.root, 0), 0);
        int32_t level = 0;
        for (const std::string& name : expected.path)
            ASSERT_NE(KVZ_getFrstGroup(name.c_str(), ++level), 0) << name;
        const std::string name = expected.attribute.empty()
                                     ? (expected.path.empty() ? divergence.root : expected.path.back())
                                     : expected.attribute;
        char buffer[KVZ_VALUE_SIZE + 1] = {};
        const bool got = KVZ_getAttribute(name.c_str(), buffer) != 0;
        ASSERT_EQ(got, expected.value.has_value()) << divergence.rule << ": " << name;
        if (got) {
            EXPECT_EQ(std::string(buffer, strnlen(buffer, KVZ_VALUE_SIZE)), *expected.value)
                << divergence.rule;
        }
    }
    Disagreement seen = example.Found();
    if (!accepted) seen.kvzError = LastError();
    KVZ_reset();
    EXPECT_TRUE(divergence.recognises(seen)) << divergence.rule << "\n" << seen.Describe();
    const auto found = Compare(example.input, PrivateFolder() + "/compared.xml");
    std::printf("libxml2 %s\n", !found                          ? "now answers by the rule too"
                                : divergence.recognises(*found) ? "still answers otherwise"
                                                                : "answers otherwise, unrecognised");
}

TEST_P(KnownDivergenceTest, NegativeExampleIsNotRecognised) {
    const Divergence& divergence = GetParam();
    const Disagreement wrong = divergence.negative.Found();
    EXPECT_FALSE(divergence.recognises(wrong)) << divergence.rule << "\n" << wrong.Describe();
}

INSTANTIATE_TEST_SUITE_P(Divergence, KnownDivergenceTest, ::testing::ValuesIn(KnownDivergences()),
                         [](const ::testing::TestParamInfo<Divergence>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name once, which binds every entry's name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace differential
