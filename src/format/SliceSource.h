// A stretch of another source read as a source of its own, its first byte at offset 0.
#pragma once

#include "format/ByteSource.h"

namespace zr {

class SliceSource : public ByteSource {
public:
    // source must outlive the slice; [from, to) must lie within it.
    SliceSource(ByteSource& source, std::int64_t from, std::int64_t to) : m_source(source), m_from(from), m_to(to) {}

    std::int64_t Size() const override { return m_to - m_from; }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;

private:
    ByteSource& m_source;
    std::int64_t m_from;
    std::int64_t m_to;
};

} // namespace zr
