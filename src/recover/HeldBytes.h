// An entry's compressed bytes kept in memory as they are decoded, so that the repaired archive can take them
// without reading the archive again; given up (and the bytes freed) once the entry passes the limit.
#pragma once

#include "recover/DecodedSink.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zr::recover {

class HeldBytes : public DecodedSink {
public:
    // expected: the size the header states, space for which is taken at once (within the limit). spare: the
    // memory of an earlier entry's bytes, used again (fresh memory costs a page fault per page).
    HeldBytes(std::size_t limit, std::uint64_t expected, std::vector<std::uint8_t> spare = {})
        : m_limit(limit), m_bytes(std::move(spare)) {
        m_bytes.clear();
        m_bytes.reserve(static_cast<std::size_t>(expected < limit ? expected : limit));
    }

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
    // Gives up the memory, for another entry.
    std::vector<std::uint8_t> Release() { return std::move(m_bytes); }

private:
    std::size_t m_limit;
    bool m_gaveUp = false;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace zr::recover
