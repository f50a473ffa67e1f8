// One encryption scheme's decryption of an entry's data: the bytes before the encrypted payload carry the
// password check, the bytes after it (if any) an authentication code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr::recover {

class Decryptor {
public:
    virtual ~Decryptor() = default;
    // Bytes before the payload (the traditional 12-byte header; the AES salt and password verifier).
    virtual std::size_t HeaderSize() const = 0;
    // Bytes after the payload (the AES authentication code).
    virtual std::size_t TrailerSize() const = 0;
    // Takes the header; false when its password check shows the password is wrong.
    virtual bool Begin(std::span<const std::uint8_t> header) = 0;
    // Decrypts the next payload bytes in place, in order.
    virtual void Decrypt(std::span<std::uint8_t> bytes) = 0;
    // After the whole payload: whether trailer is the code the payload's bytes give. True where none is stated.
    virtual bool Authentic(std::span<const std::uint8_t> trailer) = 0;
    // Whether a passed password check proves the password right (not a 1-in-256 chance).
    virtual bool CheckIsStrong() const = 0;
};

} // namespace zr::recover
