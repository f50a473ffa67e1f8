// Output goes through a scratch buffer: only its length and CRC-32 are kept.
#include "recover/correct/DecodeCheck.h"

#include "recover/decode/Crc32.h"
#include "recover/decode/DecoderFactory.h"

#include <array>

namespace zr::recover {

// Decodes to a scratch area and keeps only the output's length and CRC-32, so the entry's decoded
// bytes are never held whole.
bool DecodeCheck::Verifies(std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
                           std::uint64_t size) {
    // A stored decoder is sized by the bytes held, and any other by the stated size.
    const auto decoder = MakeDecoder(method, method == kMethodStored ? data.size() : size);
    if (!decoder)
        return false;
    // Each thread reuses one 64 KiB scratch buffer across calls; what it holds is discarded after
    // each step's CRC update.
    thread_local std::array<std::uint8_t, 64 * 1024> scratch;
    Crc32 computed;
    std::uint64_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
        const DecodeStep step = decoder->Step(data.subspan(consumed), scratch, true);
        consumed += step.consumed;
        produced += step.produced;
        // Decoding stops as soon as the output passes the stated size.
        if (produced > size)
            return false;
        computed.Update({scratch.data(), step.produced});
        if (step.state == DecodeState::End)
            return consumed - step.unread == data.size() && produced == size && computed.Value() == crc;
        // A step that neither consumes nor produces would loop forever, so it fails here.
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0))
            return false;
    }
}

} // namespace zr::recover
