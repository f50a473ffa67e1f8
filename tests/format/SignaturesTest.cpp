// The record signatures: their byte forms and the test of a span against one.
#include "format/Signatures.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

// The bytes are the signature value written low byte first, which is the order they appear in the
// file.
struct FormCase {
    std::uint32_t signature;
    std::array<std::uint8_t, 4> bytes;
};

class SignatureForms : public testing::TestWithParam<FormCase> {};

TEST_P(SignatureForms, BytesInFileOrder) {
    EXPECT_EQ(SignatureBytes(GetParam().signature), GetParam().bytes);
    EXPECT_TRUE(HasSignature(GetParam().bytes, GetParam().signature));
    // Every row starts with 'P', so each signature's first byte equals kSignatureFirstByte.
    EXPECT_EQ(GetParam().bytes[0], kSignatureFirstByte);
}

// kSingleSpanMarker shares the table even though its last two bytes are the characters '0', not
// small numbers like the others.
INSTANTIATE_TEST_SUITE_P(Table, SignatureForms,
                         testing::Values(FormCase{kLocalHeaderSignature, {'P', 'K', 3, 4}},
                                         FormCase{kDataDescriptorSignature, {'P', 'K', 7, 8}},
                                         FormCase{kCentralHeaderSignature, {'P', 'K', 1, 2}},
                                         FormCase{kDigitalSignatureSignature, {'P', 'K', 5, 5}},
                                         FormCase{kEndRecordSignature, {'P', 'K', 5, 6}},
                                         FormCase{kZip64EndRecordSignature, {'P', 'K', 6, 6}},
                                         FormCase{kZip64EndLocatorSignature, {'P', 'K', 6, 7}},
                                         FormCase{kArchiveExtraDataSignature, {'P', 'K', 6, 8}},
                                         FormCase{kSingleSpanMarker, {'P', 'K', '0', '0'}}));

struct MatchCase {
    std::vector<std::uint8_t> bytes;
    bool isLocalHeader;
};

class SignatureMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(SignatureMatch, LocalHeader) {
    EXPECT_EQ(HasSignature(GetParam().bytes, kLocalHeaderSignature), GetParam().isLocalHeader);
}

// A longer span matches on its first four bytes. The byte-reversed value, a three-byte prefix and
// an empty span must not match, so HasSignature checks the length before comparing.
INSTANTIATE_TEST_SUITE_P(Cases, SignatureMatch,
                         testing::Values(MatchCase{{0x50, 0x4B, 0x03, 0x04}, true},
                                         MatchCase{{0x50, 0x4B, 0x03, 0x04, 0x14}, true},
                                         MatchCase{{0x50, 0x4B, 0x07, 0x08}, false},
                                         MatchCase{{0x50, 0x4B, 0x01, 0x02}, false},
                                         MatchCase{{0x04, 0x03, 0x4B, 0x50}, false},
                                         MatchCase{{0x50, 0x4B, 0x03}, false}, MatchCase{{}, false}));

} // namespace
} // namespace zr
