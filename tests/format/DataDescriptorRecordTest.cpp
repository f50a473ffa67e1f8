// The four forms of the data descriptor decoded from the same bytes.
#include "format/DataDescriptorRecord.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// A signed descriptor with 64-bit sizes: CRC 0x04030201, compressed 0x1817161514131211, uncompressed 0x28..21.
constexpr std::uint8_t kBytes[24] = {0x50, 0x4B, 0x07, 0x08, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14,
                                     0x15, 0x16, 0x17, 0x18, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};

struct FormCase {
    bool signature;
    std::size_t width;
    std::uint32_t crc;
    std::uint64_t compressed;
    std::uint64_t uncompressed;
    std::size_t length;
};

class DescriptorForms : public testing::TestWithParam<FormCase> {};

TEST_P(DescriptorForms, Decode) {
    const FormCase& c = GetParam();
    const DataDescriptorRecord r = DecodeDataDescriptor(kBytes, c.signature, c.width).value();
    EXPECT_EQ(r.crc, c.crc);
    EXPECT_EQ(r.compressedSize, c.compressed);
    EXPECT_EQ(r.uncompressedSize, c.uncompressed);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(r.length, DataDescriptorLength(c.signature, c.width));
    EXPECT_EQ(r.signature, c.signature);
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptorForms,
                         testing::Values(FormCase{true, 8, 0x04030201, 0x1817161514131211, 0x2827262524232221, 24},
                                         FormCase{true, 4, 0x04030201, 0x14131211, 0x18171615, 16},
                                         FormCase{false, 8, 0x08074B50, 0x1413121104030201, 0x2423222118171615, 20},
                                         FormCase{false, 4, 0x08074B50, 0x04030201, 0x14131211, 12}));

// One byte short of each form gives nothing; the exact length gives the form.
TEST(DescriptorForms, ShortBytesGiveNone) {
    for (const bool signature : {false, true}) {
        for (const std::size_t width : {std::size_t{4}, std::size_t{8}}) {
            const std::size_t length = DataDescriptorLength(signature, width);
            EXPECT_FALSE(DecodeDataDescriptor(std::span(kBytes).first(length - 1), signature, width));
            EXPECT_TRUE(DecodeDataDescriptor(std::span(kBytes).first(length), signature, width));
        }
    }
    EXPECT_FALSE(DecodeDataDescriptor({}, false, 4));
}

} // namespace
} // namespace zr
