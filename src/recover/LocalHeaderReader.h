// Reads a local header, its name and extra area at an offset, bounded by the end of the archive.
#pragma once

#include "EntryHeader.h"
#include "InputSource.h"

namespace zr::recover {

enum class HeaderRead { Ok, NoSignature, CutOff };

class LocalHeaderReader {
public:
    explicit LocalHeaderReader(InputSource& source) : m_source(source) {}

    // Fills out when Ok. Raises InputReadError.
    HeaderRead Read(std::int64_t offset, EntryHeader& out);

    // Whether a signature found in the raw bytes looks like a real header rather than a chance match in data.
    static bool IsPlausible(const EntryHeader& header);

private:
    InputSource& m_source;
};

} // namespace zr::recover
