// A running CRC-32 (the ZIP polynomial) over bytes fed in pieces, with the processor's carry-less multiply where
// it has one (ISA-L picks the fastest form at run time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <isa-l/crc.h>
#include <span>

namespace zr::recover {

class Crc32 {
public:
    Crc32() = default;
    explicit Crc32(std::uint32_t value) : m_value(value) {}

    void Update(std::span<const std::uint8_t> bytes) {
        if (!bytes.empty())
            m_value = ::crc32_gzip_refl(m_value, bytes.data(), bytes.size());
    }
    std::uint32_t Value() const { return m_value; }

private:
    std::uint32_t m_value = 0;
};

} // namespace zr::recover
