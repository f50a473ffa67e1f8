// Raw inflate for correction searches: zlib's state, window included, copied whole by Clone.
#pragma once

#include "recover/TrialDecoder.h"

#include <zlib.h>

namespace zr::recover {

// Copying and assignment are deleted because a z_stream points at state that zlib allocates, so a
// bytewise copy would share it between two decoders; Clone goes through the tagged constructor
// instead.
class CheckpointInflater : public TrialDecoder {
public:
    explicit CheckpointInflater(std::uint64_t expectedSize);
    ~CheckpointInflater() override;
    CheckpointInflater(const CheckpointInflater&) = delete;
    CheckpointInflater& operator=(const CheckpointInflater&) = delete;

    std::unique_ptr<TrialDecoder> Clone() const override;
    TrialState Feed(std::span<const std::uint8_t> in) override;
    TrialState State() const override { return m_state; }
    std::size_t Unused() const override { return m_unused; }
    std::uint64_t Produced() const override { return m_produced; }
    std::uint32_t Crc() const override { return m_crc; }

private:
    struct CopyTag {};
    CheckpointInflater(const CheckpointInflater& other, CopyTag);

    // Value-initialised, so its allocator fields start null, which zlib takes as its default
    // allocator.
    z_stream m_stream{};
    bool m_ready = false;
    std::uint64_t m_expected;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
    // Input bytes left unread once the stream ended; BitFlipSearch rejects a trial whose stream
    // ends with any left over.
    std::size_t m_unused = 0;
    TrialState m_state = TrialState::More;
};

} // namespace zr::recover
