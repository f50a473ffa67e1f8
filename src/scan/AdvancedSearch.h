// The work of one Advanced scan: every offset starts a 4-byte window; each header found is read and recorded.
#pragma once

#include "format/LocalFileHeader.h"
#include "scan/BufferedView.h"
#include "scan/FoundEntry.h"

#include <cstdint>

namespace zr {

class AdvancedSearch {
public:
    // capacity: the bytes read at a time (small ones let tests and fuzzers reach the seams between blocks).
    AdvancedSearch(ByteSource& source, const FoundEntrySink& sink, std::size_t capacity = kDefaultCapacity);

    static constexpr std::size_t kDefaultCapacity = 4 * 1024 * 1024;

    // Hands over every entry with a non-zero size; a failed read raises SourceReadError.
    void Run();

private:
    std::int64_t FindSignature(std::int64_t from, bool orDescriptor);
    bool ReadEntry(std::int64_t offset, std::int64_t& next);
    void SearchDescriptor(std::int64_t afterName, std::uint64_t& compressed, std::uint64_t& uncompressed);
    std::uint64_t ReadZip64Sizes(std::int64_t extraStart, std::uint16_t extraLength, std::uint64_t& compressed,
                                 std::uint64_t& uncompressed);

    BufferedView m_view;
    std::int64_t m_length;
    const FoundEntrySink& m_sink;
};

} // namespace zr
