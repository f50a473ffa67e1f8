// An entry's compressed bytes kept in memory as they are decoded, so that the repaired archive can take them
// without reading the archive again; given up (and the bytes freed) once the entry passes the limit.
#pragma once

#include "recover/DecodedSink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr::recover {

class HeldBytes : public DecodedSink {
public:
    explicit HeldBytes(std::size_t limit) : m_limit(limit) {}

    void Write(std::span<const std::uint8_t> bytes) override {
        if (m_gaveUp)
            return;
        if (m_bytes.size() + bytes.size() > m_limit) {
            m_gaveUp = true;
            std::vector<std::uint8_t>().swap(m_bytes);
            return;
        }
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }

    void Restart() override {
        m_gaveUp = false;
        m_bytes.clear();
    }

    // The bytes from the entry's data start on, when all of them were kept.
    bool Whole() const { return !m_gaveUp; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    std::size_t m_limit;
    bool m_gaveUp = false;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace zr::recover
