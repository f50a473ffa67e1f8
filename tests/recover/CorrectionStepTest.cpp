// A correction a search offers is taken only when its data decodes whole to its stated size and CRC-32: candidates
// that fall short in any one respect leave the entry as it was, with nothing of them in the sink.
#include "recover/walk/CorrectionStep.h"
#include "Compressors.h"
#include "format/MemorySource.h"
#include "recover/decode/DecoderFactory.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// Write adds each span's length and Restart sets the count back to 0, so `written` holds only the
// bytes written since the last restart.
class CountingSink : public DecodedSink {
public:
    void Write(std::span<const std::uint8_t> bytes) override { written += bytes.size(); }
    void Restart() override { written = 0; }

    std::uint64_t written = 0;
};

// One row of the table: the method and data a search would offer, the CRC-32 and size it states,
// and whether Confirm should accept it.
struct Candidate {
    const char* label;
    std::uint16_t method;
    std::string data; // as the search would give it
    std::uint32_t crc;
    std::uint64_t size;
    bool taken;
};

const std::string kText = "the quick brown fox jumps over the lazy dog, again and again and again\n";

// Each rejected row differs from an accepted one in exactly one respect: a CRC with one bit
// flipped, a stated size one byte larger, two bytes appended after the stream end, or the last two
// bytes cut off.
std::vector<Candidate> Candidates() {
    const std::string deflated = Deflate(kText);
    return {
        {"StoredWhole", kMethodStored, kText, Crc(kText), kText.size(), true},
        {"DeflatedWhole", kMethodDeflate, deflated, Crc(kText), kText.size(), true},
        {"StoredRightSizeWrongCrc", kMethodStored, kText, Crc(kText) ^ 0x10, kText.size(), false},
        {"DeflatedRightSizeWrongCrc", kMethodDeflate, deflated, Crc(kText) ^ 1, kText.size(), false},
        {"DeflatedShorterThanStated", kMethodDeflate, deflated, Crc(kText), kText.size() + 1, false},
        {"DeflatedWithBytesAfterItsEnd", kMethodDeflate, deflated + "xy", Crc(kText), kText.size(), false},
        {"DeflatedCutShort", kMethodDeflate, deflated.substr(0, deflated.size() - 2), Crc(kText), kText.size(), false},
    };
}

class CorrectionConfirmation : public testing::TestWithParam<Candidate> {};

// The outcome starts as CrcMismatch, so a rejected candidate must leave that reason untouched.
// spanEnd 1234 must reappear as recordEnd when the candidate is accepted. The 16 zero bytes only
// give the verifier and the meter a source to work over.
TEST_P(CorrectionConfirmation, TakesOnlyDataThatVerifiesWhole) {
    const Candidate& candidate = GetParam();
    const std::vector<std::uint8_t> archiveBytes(16, 0);
    MemorySource archive(archiveBytes);
    const std::atomic<int> running{1};
    ProgressMeter meter(running, nullptr, archive.Size());
    DataVerifier verifier(archive, meter, nullptr);
    CorrectionStep step(archive, verifier, [] { return true; });

    EntryHeader header;
    header.fields.method = candidate.method;
    auto correction = std::make_shared<DataCorrection>();
    correction->data.assign(candidate.data.begin(), candidate.data.end());
    correction->crc = candidate.crc;
    correction->size = candidate.size;
    correction->spanEnd = 1234;
    EntryOutcome outcome;
    outcome.reason = EntryReason::CrcMismatch;
    CountingSink sink;
    step.Confirm(header, nullptr, correction, true, &sink, outcome);

    EXPECT_EQ(outcome.status == EntryStatus::Verified, candidate.taken);
    EXPECT_EQ(outcome.correction != nullptr, candidate.taken);
    if (candidate.taken) {
        EXPECT_EQ(outcome.reason, EntryReason::None);
        EXPECT_EQ(outcome.crc, Crc(kText));
        EXPECT_EQ(outcome.uncompressedSize, kText.size());
        EXPECT_EQ(outcome.compressedSize, candidate.data.size());
        EXPECT_EQ(outcome.recordEnd, 1234);
        EXPECT_EQ(outcome.decodedBytes, kText.size());
    } else {
        EXPECT_EQ(outcome.reason, EntryReason::CrcMismatch);
        EXPECT_FALSE(outcome.extentKnown);
        EXPECT_EQ(outcome.decodedBytes, 0u);
    }
}

// Each instance is named after its label, for example
// Candidates/CorrectionConfirmation.TakesOnlyDataThatVerifiesWhole/DeflatedCutShort.
INSTANTIATE_TEST_SUITE_P(Candidates, CorrectionConfirmation, testing::ValuesIn(Candidates()),
                         [](const testing::TestParamInfo<Candidate>& info) { return info.param.label; });

} // namespace
} // namespace zr::recover::test
