// Reads a local header, its name and extra area at an offset, bounded by the end of the archive.
#pragma once

#include "format/ByteSource.h"
#include "recover/EntryHeader.h"

namespace zr::recover {

enum class HeaderRead { Ok, NoSignature, CutOff };

class LocalHeaderReader {
public:
    explicit LocalHeaderReader(ByteSource& source) : m_source(source) {}

    // Fills out when Ok. Raises SourceReadError.
    HeaderRead Read(std::int64_t offset, EntryHeader& out);

    // Whether a signature found in the raw bytes looks like a real header rather than a chance match in data.
    static bool IsPlausible(const EntryHeader& header);

private:
    ByteSource& m_source;
};

} // namespace zr::recover
