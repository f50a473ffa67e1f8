// Archive bytes held in memory (tests, fuzzers, callers that already hold the bytes). It can be told to fail the
// reads of a stretch, like a disk with bad sectors.
#pragma once

#include "format/ByteSource.h"

#include <cstdint>
#include <limits>
#include <span>

namespace zr {

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Every read that touches [from, to) raises SourceReadError.
    void FailReadsIn(std::int64_t from, std::int64_t to) {
        m_failFrom = from;
        m_failTo = to;
    }

    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::int64_t m_failFrom = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_failTo = std::numeric_limits<std::int64_t>::max();
};

} // namespace zr
