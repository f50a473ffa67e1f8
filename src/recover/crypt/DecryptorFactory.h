// Chooses the decryptor for an encrypted entry: the traditional cipher, or AES as its extra record describes it.
#pragma once

#include "recover/Password.h"
#include "recover/crypt/Decryptor.h"
#include "recover/entry/EntryHeader.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace zr::recover {

constexpr std::uint16_t kMethodAes = 99;

// What an AES entry's extra record (0x9901) states.
struct AesExtra {
    int version = 0;          // 1: the CRC-32 is stated too; 2: the authentication code alone checks the data
    int strength = 0;         // 1, 2, 3: 128-, 192-, 256-bit keys
    std::uint16_t method = 0; // the compression method of the decrypted data
};

std::optional<AesExtra> FindAesExtra(const EntryHeader& header);

// None for an entry this engine cannot decrypt (strong encryption, an AES entry without its record).
std::unique_ptr<Decryptor> MakeDecryptor(const EntryHeader& header, const Password& password);

// The compression method of the data once decrypted.
std::uint16_t PlainMethod(const EntryHeader& header);

} // namespace zr::recover
