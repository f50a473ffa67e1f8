// A deflate or Deflate64 stream decoded once, as far as it goes, with every unit's place kept (input bit, output
// byte, match distance, block) and each block's codes, so that decoding can start again at any unit. For a stream
// that decodes to its end it also keeps, for each output byte, the CRC-32 effect of its bit 7 including every copy
// made of it later, and the CRC-32 of the output up to any length.
#pragma once

#include "recover/decode/deflate/StepInflater.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

struct StepUnit {
    static constexpr std::uint32_t kHeader = 1u << 31; // in block: the unit is a block's header

    std::uint32_t bit;      // where it starts in the input
    std::uint32_t out;      // where its output starts
    std::uint32_t distance; // a match's; 0 for other units
    std::uint32_t block;    // index of its block, with kHeader for a header

    bool IsHeader() const { return (block & kHeader) != 0; }
    std::uint32_t Block() const { return block & ~kHeader; }
};

struct StepBlock {
    std::unique_ptr<const DeflateBlockCodes> codes; // null for a stored block, or a header that failed
    bool stored = false;
    std::uint64_t storedAt = 0; // a stored block's first data byte
};

class StepTrace {
public:
    // Output kept, and units recorded, at most: past them Build gives nothing.
    static constexpr std::uint64_t kMaxOutput = 8u << 20;
    static constexpr std::size_t kMaxUnits = 2u << 20;

    static std::optional<StepTrace> Build(std::span<const std::uint8_t> data, bool deflate64);

    const std::vector<StepUnit>& Units() const { return m_units; }
    const std::vector<StepBlock>& Blocks() const { return m_blocks; }
    std::span<const std::uint8_t> Output() const { return m_output; }
    // Whether the stream ended, at the last byte of the data (with zeros for bytes that matches copied from before
    // the output's start).
    bool Complete() const { return m_failure == StepInflater::Failure::None && m_consumed == m_size; }
    // The bit past which no flip can explain how decoding went: where it ended or failed.
    std::uint64_t SearchEnd() const { return m_searchEnd; }
    StepInflater::Failure Failure() const { return m_failure; }
    // How far before the output's start the matches from unit index `from` on reached, at most (0: none did).
    std::uint64_t FarReach(std::size_t from) const;
    // The output end of unit index (the next unit's start).
    std::uint64_t OutEnd(std::size_t unit) const {
        return unit + 1 < m_units.size() ? m_units[unit + 1].out : m_output.size();
    }

    // The CRC-32 of the output, whole or up to any length.
    void PrepareCrcs();
    std::uint32_t Crc() const { return m_crc; }
    std::uint32_t PrefixCrc(std::uint64_t length) const;
    // Complete streams only: the CRC-32 effect of bit 7 of an output byte, copies made of it later included.
    void PrepareEffects();
    std::uint32_t EffectSum(std::uint64_t position) const { return m_sums[position]; }

private:
    std::vector<StepUnit> m_units;
    std::vector<StepBlock> m_blocks;
    std::vector<std::uint8_t> m_output;
    std::uint64_t m_size = 0;
    std::uint64_t m_consumed = 0;
    std::uint64_t m_searchEnd = 0;
    StepInflater::Failure m_failure = StepInflater::Failure::None;
    struct Far {
        std::size_t unit;
        std::uint64_t reach; // the most any match from this one on reached before the start
    };
    std::vector<Far> m_far;
    std::vector<std::uint32_t> m_sums;
    std::vector<std::uint32_t> m_crcSteps; // of the output up to each multiple of kCrcStep
    std::uint32_t m_crc = 0;
};

} // namespace zr::recover
