// Whether an encrypted entry's data held in memory (encryption header, payload, code) opens with the password and
// checks whole: its authentication code, and its CRC-32 and size where a CRC-32 is stated.
#pragma once

#include "recover/Password.h"
#include "recover/entry/EntryHeader.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class EncryptedDataCheck {
public:
    static bool Verifies(const EntryHeader& header, const Password& password, std::span<const std::uint8_t> data,
                         std::optional<std::uint32_t> crc, std::uint64_t size);
};

} // namespace zr::recover
