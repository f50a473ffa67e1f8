// Stored data for correction searches: its length is known, so it ends after that many bytes.
#pragma once

#include "recover/decode/TrialDecoder.h"

namespace zr::recover {

class CheckpointCopier : public TrialDecoder {
public:
    explicit CheckpointCopier(std::uint64_t length) : m_length(length) {}

    std::unique_ptr<TrialDecoder> Clone() const override { return std::make_unique<CheckpointCopier>(*this); }
    TrialState Feed(std::span<const std::uint8_t> in) override;
    TrialState State() const override { return m_state; }
    std::size_t Unused() const override { return m_unused; }
    std::uint64_t Produced() const override { return m_produced; }
    std::uint32_t Crc() const override { return m_crc; }

private:
    std::uint64_t m_length;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
    std::size_t m_unused = 0;
    TrialState m_state = TrialState::More;
};

} // namespace zr::recover
