// Stored data counted and checksummed; the decoders for searches chosen by method.
#include "recover/decode/CheckpointCopier.h"

#include "recover/decode/CheckpointInflater.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/DecoderFactory.h"

#include <algorithm>

namespace zr::recover {

TrialState CheckpointCopier::Feed(std::span<const std::uint8_t> in) {
    if (m_state != TrialState::More)
        return m_state;
    // Bytes past the known length are neither hashed nor counted. For example, with length 100, 90
    // bytes produced and 30 fed, take is 10, the state becomes End and Unused is 20.
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), m_length - m_produced));
    // The CRC resumes from m_crc, so data fed in pieces gives the same value as one pass.
    Crc32 crc(m_crc);
    crc.Update(in.first(take));
    m_crc = crc.Value();
    m_produced += take;
    if (m_produced == m_length) {
        m_state = TrialState::End;
        m_unused = in.size() - take;
    }
    return m_state;
}

// Only stored and deflate have trial decoders, so a search on any other method gets null and must
// not be run.
std::unique_ptr<TrialDecoder> MakeTrialDecoder(std::uint16_t method, std::uint64_t expectedSize) {
    if (method == kMethodStored)
        return std::make_unique<CheckpointCopier>(expectedSize);
    if (method == kMethodDeflate)
        return std::make_unique<CheckpointInflater>(expectedSize);
    return nullptr;
}

} // namespace zr::recover
