// Raw inflate for correction searches: zlib's state, window included, copied whole by Clone.
#pragma once

#include "recover/decode/TrialDecoder.h"

#include <span>
#include <vector>
#include <zlib.h>

namespace zr::recover {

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

    // Keeps every byte of output in record (which must outlive this decoder and its copies).
    void Record(std::vector<std::uint8_t>* record) { m_record = record; }
    // Compares the output from now on with reference at the same place. Once the two have agreed for longer than
    // the window, the rest of the output can only be the reference's: Feed stops, and Converged says so.
    void Follow(std::span<const std::uint8_t> reference);
    bool Converged() const { return m_agreeing >= kConverged; }

private:
    static constexpr std::uint64_t kConverged = 32 * 1024 + 258; // the window and one longest match

    struct CopyTag {};
    void Compare(std::span<const std::uint8_t> output);
    CheckpointInflater(const CheckpointInflater& other, CopyTag);

    z_stream m_stream{};
    bool m_ready = false;
    std::uint64_t m_expected;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
    std::size_t m_unused = 0;
    TrialState m_state = TrialState::More;
    std::vector<std::uint8_t>* m_record = nullptr;
    std::span<const std::uint8_t> m_reference;
    bool m_following = false;
    std::uint64_t m_agreeing = 0; // bytes of output that agree with the reference, up to the last one
};

} // namespace zr::recover
