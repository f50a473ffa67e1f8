// Archive bytes held in memory, for tests and the fuzzer; can be told to fail reads from an offset on.
#pragma once

#include "InputSource.h"

#include <cstdint>
#include <limits>
#include <span>

namespace zr::recover {

class MemoryInputSource : public InputSource {
public:
    explicit MemoryInputSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Every read that touches failFrom or later raises InputReadError.
    void FailReadsFrom(std::int64_t failFrom) { m_failFrom = failFrom; }

    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::int64_t m_failFrom = std::numeric_limits<std::int64_t>::max();
};

} // namespace zr::recover
