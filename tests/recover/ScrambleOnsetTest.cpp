// Where text decrypted with keys gone wrong turns into random bytes is found within a few bytes, once some text
// comes before it; text without such a place gives its end,
// random data its start.
#include "recover/correct/ScrambleOnset.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zr::recover {
namespace {

std::vector<std::uint8_t> Text(std::size_t size) {
    std::mt19937 rng(7);
    const std::vector<std::string> words = {"recover", "the", "archive", "entry", "of", "a", "damaged", "file"};
    std::string text;
    while (text.size() < size)
        text += words[rng() % words.size()] + (rng() % 9 == 0 ? ".\n" : " ");
    text.resize(size);
    return {text.begin(), text.end()};
}

void Scramble(std::vector<std::uint8_t>& data, std::size_t from) {
    std::mt19937 rng(11);
    for (std::size_t at = from; at < data.size(); ++at)
        data[at] = static_cast<std::uint8_t>(rng());
}

TEST(ScrambleOnset, FindsWhereTextTurnsRandom) {
    for (const std::size_t at : {std::size_t{500}, std::size_t{1000}, std::size_t{10000}, std::size_t{19900}}) {
        std::vector<std::uint8_t> data = Text(20000);
        Scramble(data, at);
        const std::size_t found = ScrambleOnset::Find(data);
        EXPECT_LE(found, at + 4) << at;
        EXPECT_GE(found + 4, at) << at;
    }
}

TEST(ScrambleOnset, DataWithoutSuchAPlaceGivesNoneEarly) {
    EXPECT_EQ(ScrambleOnset::Find({}), 0u);
    EXPECT_EQ(ScrambleOnset::Find(Text(20000)), 20000u) << "text all through";
    std::vector<std::uint8_t> random(20000);
    Scramble(random, 0);
    EXPECT_LT(ScrambleOnset::Find(random), 300u)
        << "random all through: any place is as good, and an early one is cheap";
}

} // namespace
} // namespace zr::recover
