// The run's password: asked once for all its archives, whatever the answer, and proven archive by archive.
#include "recover/PasswordKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zr::recover::test {
namespace {

std::string Text(const Password* password) {
    if (password == nullptr)
        return "(none)";
    return {password->Bytes().begin(), password->Bytes().end()};
}

struct AskCase {
    const char* label;
    std::optional<std::string> answer; // none: the user refuses
    std::string got;
};

class PasswordKeeperAnswers : public testing::TestWithParam<AskCase> {};

// Archives measured side by side all wait for the one question, and its answer (or refusal) is kept.
TEST_P(PasswordKeeperAnswers, OneQuestionServesEveryArchive) {
    const AskCase& c = GetParam();
    std::atomic<int> asked{0};
    std::string askedFor;
    PasswordKeeper run(std::nullopt, [&](const std::string& archive) -> std::optional<Password> {
        ++asked;
        askedFor = archive;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the others arrive while the user types
        return c.answer ? std::optional<Password>(Password(*c.answer)) : std::nullopt;
    });
    std::vector<std::string> got(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            PasswordKeeper archive(run, "archive" + std::to_string(i) + ".zip");
            got[i] = Text(archive.Get());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(askedFor.rfind("archive", 0), 0u) << askedFor;
    for (const std::string& text : got)
        EXPECT_EQ(text, c.got);
    PasswordKeeper later(run, "later.zip");
    EXPECT_EQ(Text(later.Get()), c.got);
    EXPECT_EQ(asked.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordKeeperAnswers,
                         testing::Values(AskCase{"given", "secret", "secret"},
                                         AskCase{"refused", std::nullopt, "(none)"}, AskCase{"empty", "", "(none)"}),
                         [](const testing::TestParamInfo<AskCase>& info) { return std::string(info.param.label); });

TEST(PasswordKeeper, APasswordGivenUpFrontIsNeverAskedFor) {
    PasswordKeeper run(Password("file"), [](const std::string&) -> std::optional<Password> {
        ADD_FAILURE() << "asked";
        return std::nullopt;
    });
    PasswordKeeper archive(run, "a.zip");
    EXPECT_EQ(Text(archive.Get()), "file");
    EXPECT_EQ(Text(PasswordKeeper().Get()), "(none)");
}

// Proof that the password opens one archive's entries says nothing of another archive's.
TEST(PasswordKeeper, ProvenArchiveByArchive) {
    PasswordKeeper run(Password("pw"));
    PasswordKeeper first(run, "a.zip");
    PasswordKeeper second(run, "b.zip");
    first.MarkProven();
    EXPECT_TRUE(first.Proven());
    EXPECT_FALSE(second.Proven());
    EXPECT_FALSE(run.Proven());
}

} // namespace
} // namespace zr::recover::test
