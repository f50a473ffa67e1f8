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

    // Whether a header cannot be a real entry's: a name that is empty or holds NUL or control bytes, a method no
    // writer uses, or stored data whose two sizes differ. Such a header whose data does not verify is taken for
    // a chance signature.
    static bool LooksFalse(const EntryHeader& header);

private:
    InputSource& m_source;
};

} // namespace zr::recover
