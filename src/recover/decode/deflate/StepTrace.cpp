// The effect sums follow from one walk backwards over the output: each byte's own effect is the one after it
// carried over a zero byte, and a copied byte hands its sum to the byte it was copied from.
#include "recover/decode/deflate/StepTrace.h"

#include "recover/decode/Crc32.h"
#include "recover/decode/CrcEffect.h"

#include <algorithm>

namespace zr::recover {

namespace {

// The output's CRC is kept at every multiple of this many bytes.
constexpr std::uint64_t kCrcStep = 4096;
constexpr std::uint64_t kFailureSlack = 64; // bits a decoder may have looked at past where it stopped

} // namespace

// Keeps every bit offset within 32 bits, as units store them: size * 8 fits in UINT32_MAX.
std::optional<StepTrace> StepTrace::Build(std::span<const std::uint8_t> data, bool deflate64) {
    if (data.size() > UINT32_MAX / 8)
        return std::nullopt;
    StepTrace trace;
    trace.m_size = data.size();
    StepInflater decoder(data, deflate64, kMaxOutput);
    // Far matches are let through, so that a stream with damaged history still traces.
    decoder.GoPastFarMatches();
    decoder.Start(0, {}, nullptr);
    while (true) {
        if (trace.m_units.size() >= kMaxUnits)
            return std::nullopt;
        const bool header = decoder.Codes() == nullptr;
        // A header unit starts a new block whose index is the block count before the push. Any
        // other unit belongs to the last block.
        StepUnit unit{static_cast<std::uint32_t>(decoder.Bit()), static_cast<std::uint32_t>(decoder.Out()), 0,
                      static_cast<std::uint32_t>(trace.m_blocks.size() - (header ? 0 : 1))};
        const StepInflater::Unit kind = decoder.Next();
        if (header) {
            StepBlock block;
            block.stored = decoder.Stored();
            if (block.stored)
                block.storedAt = decoder.StoredAt();
            else if (decoder.Codes() != nullptr)
                block.codes = std::make_unique<const DeflateBlockCodes>(*decoder.Codes());
            trace.m_blocks.push_back(std::move(block));
            unit.block |= StepUnit::kHeader;
        }
        if (kind == StepInflater::Unit::Match) {
            unit.distance = decoder.Distance();
            if (unit.distance > unit.out)
                trace.m_far.push_back({trace.m_units.size(), unit.distance - unit.out});
        }
        trace.m_units.push_back(unit);
        if (kind == StepInflater::Unit::Failed) {
            trace.m_failure = decoder.Why();
            // Only the output limit gives nothing. Other failures keep the trace up to and
            // including the failed unit, and the search may reach kFailureSlack bits past where
            // decoding stopped.
            if (trace.m_failure == StepInflater::Failure::Output)
                return std::nullopt;
            trace.m_searchEnd = std::min<std::uint64_t>(data.size() * 8, decoder.Bit() + kFailureSlack);
            break;
        }
        if (kind == StepInflater::Unit::StreamEnd) {
            trace.m_consumed = (decoder.Bit() + 7) / 8;
            trace.m_searchEnd = std::min<std::uint64_t>(data.size() * 8, decoder.Bit());
            break;
        }
    }
    trace.m_output = decoder.TakeWritten();
    // Afterwards each entry's reach is the largest over it and every later entry. Reaches 5,2,7
    // become 7,7,7, so FarReach(from) gives the farthest reach from unit from on.
    for (std::size_t far = trace.m_far.size(); far-- > 1;)
        trace.m_far[far - 1].reach = std::max(trace.m_far[far - 1].reach, trace.m_far[far].reach);
    return trace;
}

void StepTrace::PrepareEffects() {
    m_sums.assign(m_output.size(), 0);
    std::uint32_t own = crc_effect::kLastBit;
    // Going backwards means every later byte copied from q has already added its sum to q before q
    // hands its own sum on.
    for (std::size_t unit = m_units.size(); unit-- > 0;) {
        const std::uint32_t distance = m_units[unit].distance;
        for (std::uint64_t q = OutEnd(unit); q-- > m_units[unit].out;) {
            m_sums[q] ^= own;
            own = crc_effect::ShiftByte(own);
            if (distance != 0 && distance <= q) // a byte from before the output's start is a stand-in zero
                m_sums[q - distance] ^= m_sums[q];
        }
    }
}

void StepTrace::PrepareCrcs() {
    Crc32 crc;
    m_crcSteps.clear();
    // Entry i is the CRC of the first i * kCrcStep bytes, and the last entry is the CRC of the
    // whole output.
    for (std::uint64_t at = 0; at < m_output.size(); at += kCrcStep) {
        m_crcSteps.push_back(crc.Value());
        crc.Update(std::span<const std::uint8_t>(m_output).subspan(at, std::min(kCrcStep, m_output.size() - at)));
    }
    m_crcSteps.push_back(crc.Value());
    m_crc = crc.Value();
}

std::uint64_t StepTrace::FarReach(std::size_t from) const {
    // m_far is in unit order as Build appends it. Units from `from` on with no far match give 0.
    const auto far = std::lower_bound(m_far.begin(), m_far.end(), from,
                                      [](const Far& f, std::size_t unit) { return f.unit < unit; });
    return far == m_far.end() ? 0 : far->reach;
}

std::uint32_t StepTrace::PrefixCrc(std::uint64_t length) const {
    // Resumes from the checkpoint at or below length: length 10000 starts from entry 2 (8192
    // bytes) and adds 1808 bytes. PrepareCrcs must have run, and length must not exceed the
    // output's size.
    const std::uint64_t step = length / kCrcStep;
    Crc32 crc(m_crcSteps[step]);
    crc.Update(std::span<const std::uint8_t>(m_output).subspan(step * kCrcStep, length % kCrcStep));
    return crc.Value();
}

} // namespace zr::recover
