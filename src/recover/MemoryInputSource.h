// Archive bytes held in memory, for tests and the fuzzer; can be told to fail the reads of a stretch, like a disk
// with bad sectors.
#pragma once

#include "InputSource.h"

#include <cstdint>
#include <limits>
#include <span>

namespace zr::recover {

class MemoryInputSource : public InputSource {
public:
    explicit MemoryInputSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Every read that touches [from, to) raises InputReadError.
    void FailReadsIn(std::int64_t from, std::int64_t to) {
        m_failFrom = from;
        m_failTo = to;
    }

    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::int64_t m_failFrom = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_failTo = std::numeric_limits<std::int64_t>::max();
};

} // namespace zr::recover
