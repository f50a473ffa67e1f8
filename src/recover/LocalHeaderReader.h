// Reads a local header, its name and extra area at an offset, bounded by the end of the archive.
#pragma once

#include "EntryHeader.h"
#include "EntryOutcome.h"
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
    // writer uses, or stored data whose two sizes differ; and nothing proves it wrong: its data did not verify,
    // or there was none to verify. Such a header is a chance signature.
    static bool IsFalse(const EntryHeader& header, const EntryOutcome& outcome);

private:
    InputSource& m_source;
};

} // namespace zr::recover
