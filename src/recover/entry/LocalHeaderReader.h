// Reads a local header, its name and extra area at an offset, bounded by the end of the archive.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"

namespace zr::recover {

enum class HeaderRead { Ok, NoSignature, CutOff };

class LocalHeaderReader {
public:
    explicit LocalHeaderReader(ByteSource& source) : m_source(source) {}

    // Fills out when Ok. flippedSignature: a signature one bit away from the local header's is taken (and
    // marked in out), for an offset the central directory names. Raises SourceReadError.
    HeaderRead Read(std::int64_t offset, EntryHeader& out, bool flippedSignature = false);
    // Reads the name and extra area of out's lengths after its fixed part, and sets the data start and the sizes
    // a ZIP64 record gives; false when the archive ends inside them (what is there is kept). Raises
    // SourceReadError.
    bool ReadNameAndExtra(EntryHeader& out);

    // Whether a signature found in the raw bytes looks like a real header rather than a chance match in data.
    static bool IsPlausible(const EntryHeader& header);

    // Whether a header cannot be a real entry's: a name that is empty or holds NUL or control bytes, a method no
    // writer uses, or stored data whose two sizes differ; and nothing proves it wrong: its data did not verify,
    // or there was none to verify. Such a header is a chance signature.
    static bool IsFalse(const EntryHeader& header, const EntryOutcome& outcome);

private:
    ByteSource& m_source;
};

} // namespace zr::recover
