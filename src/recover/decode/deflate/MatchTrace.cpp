// One pass of the step decoder over the whole stream: each header gives a block, each match a record.
#include "recover/decode/deflate/MatchTrace.h"

#include "recover/decode/deflate/DeflateTables.h"
#include "recover/decode/deflate/StepInflater.h"

#include <algorithm>

namespace zr::recover {

namespace {

// Must be called right after Next() read a header, so that Stored, StoredAt and Codes describe
// that header.
TracedBlock BlockOf(const StepInflater& decoder, std::uint64_t headerAt, std::uint64_t outputStart) {
    TracedBlock block;
    block.outputStart = outputStart;
    block.headerAt = headerAt;
    block.stored = decoder.Stored();
    if (block.stored) {
        block.storedAt = decoder.StoredAt();
        return block;
    }
    // The lengths hold literal/length code lengths first and distance code lengths from kDistances
    // on. Only 288 and 32 of them are copied.
    const DeflateCodeLengths::Lengths& lengths = decoder.Codes()->lengths;
    std::copy_n(lengths.begin(), block.literalLengths.size(), block.literalLengths.begin());
    std::copy_n(lengths.begin() + DeflateCodeLengths::kDistances, block.distanceLengths.size(),
                block.distanceLengths.begin());
    return block;
}

} // namespace

std::optional<MatchTrace> MatchTrace::Build(std::span<const std::uint8_t> in, bool deflate64, std::uint64_t maxOutput,
                                            std::size_t maxMatches) {
    MatchTrace trace;
    trace.m_deflate64 = deflate64;
    StepInflater decoder(in, deflate64, maxOutput);
    decoder.Start(0, {}, nullptr);
    while (true) {
        // Codes() being null before Next() means this unit reads a header. The bit and output
        // place taken before Next() are where the unit starts.
        const bool header = decoder.Codes() == nullptr;
        const std::uint64_t bit = decoder.Bit();
        const std::uint64_t out = decoder.Out();
        const StepInflater::Unit kind = decoder.Next();
        if (kind == StepInflater::Unit::Failed)
            return std::nullopt;
        if (header)
            trace.m_blocks.push_back(BlockOf(decoder, bit, out));
        if (kind == StepInflater::Unit::Match) {
            // The limit is checked before the push, so at most maxMatches matches are kept, and
            // one more match fails the whole build.
            if (trace.m_matches.size() >= maxMatches)
                return std::nullopt;
            // The distance's extra bits are the last bits Next() took for a match, so their start
            // is the bit after the match minus their count. For example, a code with 1 extra bit
            // that ends at bit 1000 has extraAt 999.
            const std::uint64_t extraAt =
                decoder.Bit() - static_cast<std::uint64_t>(deflate::kDistanceExtra[decoder.DistanceCode()]);
            // The record's length is the output the match added. codeLength is how far the
            // distance code's start lies before its extra bits.
            trace.m_matches.push_back(
                {static_cast<std::uint32_t>(out), decoder.Distance(), static_cast<std::uint32_t>(extraAt),
                 static_cast<std::uint32_t>(decoder.Out() - out), static_cast<std::uint8_t>(decoder.DistanceCode()),
                 static_cast<std::uint8_t>(extraAt - decoder.DistanceCodeAt())});
        }
        if (kind == StepInflater::Unit::StreamEnd)
            break;
    }
    trace.m_output = decoder.TakeWritten();
    // Rounds the bits read up to whole bytes: a stream ending at bit 17 took 3 bytes.
    trace.m_consumed = (decoder.Bit() + 7) / 8;
    return trace;
}

std::optional<std::uint64_t> MatchTrace::LiteralAt(std::span<const std::uint8_t> in, std::uint64_t position) const {
    // The blocks are in output order as Build appends them. upper_bound finds the first block
    // starting past position, so the one before it is the last block starting at or before
    // position.
    const auto block = std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                                        [](std::uint64_t at, const TracedBlock& b) { return at < b.outputStart; });
    if (block == m_blocks.begin() || position >= m_output.size())
        return std::nullopt;
    const TracedBlock& holder = *std::prev(block);
    // Only the block holding position is decoded again, starting at its header with the traced
    // output before it as history. The traced output's size bounds the output because the same
    // bits decode again.
    StepInflater decoder(in, m_deflate64, m_output.size());
    decoder.Start(holder.headerAt, std::span<const std::uint8_t>(m_output).first(holder.outputStart), nullptr);
    // A match covering position takes Out() past it without a literal there, so the loop ends and
    // gives nothing.
    while (decoder.Out() <= position) {
        const std::uint64_t bit = decoder.Bit();
        const std::uint64_t out = decoder.Out();
        const StepInflater::Unit kind = decoder.Next();
        // The bit taken before Next() is where this literal's code starts.
        if (kind == StepInflater::Unit::Literal && out == position)
            return bit;
        if (kind == StepInflater::Unit::Failed || kind == StepInflater::Unit::StreamEnd)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zr::recover
