// Archive bytes held in memory (tests, fuzzers, callers that already hold the bytes); never fails.
#pragma once

#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace zr {

class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(m_size); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= m_size)
            return 0;
        const std::size_t n = std::min(count, m_size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_data + offset, n);
        return n;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
};

} // namespace zr
