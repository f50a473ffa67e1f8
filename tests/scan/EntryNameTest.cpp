// The entry-name text rule: bytes widened one by one, the text ending at the first zero byte.
#include "scan/EntryName.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

struct NameCase {
    std::string stored;
    std::u16string text;
};

class NameText : public testing::TestWithParam<NameCase> {};

TEST_P(NameText, Widened) {
    const std::string& s = GetParam().stored;
    EXPECT_EQ(WidenEntryName(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameText,
                         testing::Values(NameCase{"", u""}, NameCase{std::string("A\0B", 3), u"A"},
                                         NameCase{"\xE9", std::u16string(1, char16_t{0xE9})},
                                         NameCase{"\xC3\xA9", std::u16string({0xC3, 0xA9})},
                                         NameCase{"dir/sub/file.txt", u"dir/sub/file.txt"}));

} // namespace
} // namespace zr
