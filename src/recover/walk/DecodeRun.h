// What one pass of an entry's bytes through its decoder came to: how it ended, how much it read and wrote, and the
// CRC-32 of what it wrote.
#pragma once

#include "recover/decode/Decoder.h"
#include "recover/entry/EntryStatus.h"

#include <cstdint>

namespace zr::recover {

struct DecodeRun {
    DecodeState state = DecodeState::More;
    EntryReason failure = EntryReason::None; // why decoding ended before the stream's end
    bool stopped = false;
    std::uint64_t consumed = 0;
    std::uint64_t produced = 0;
    std::uint32_t crc = 0;
};

} // namespace zr::recover
