// A byte source over memory that fails every read reaching past a limit: injects I/O errors into the scans.
#pragma once

#include "format/MemorySource.h"

#include <cstdint>
#include <vector>

namespace zr::test {

class FailingSource : public ByteSource {
public:
    FailingSource(const std::vector<std::uint8_t>& bytes, std::int64_t limit) : m_memory(bytes), m_limit(limit) {}
    std::int64_t Size() const override { return m_memory.Size(); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        if (offset + static_cast<std::int64_t>(count) > m_limit)
            throw SourceReadError("injected");
        return m_memory.ReadAt(offset, buffer, count);
    }

private:
    MemorySource m_memory;
    std::int64_t m_limit;
};

} // namespace zr::test
