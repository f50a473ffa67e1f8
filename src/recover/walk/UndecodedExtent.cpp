// An entry whose sizes are stated is located by them; one that defers them to a descriptor, by a search for it.
#include "recover/walk/UndecodedExtent.h"

#include "recover/entry/DataDescriptor.h"

namespace zr::recover {

EntryOutcome UndecodedExtent::Measure(const EntryHeader& header, EntryReason reason, bool locate) {
    EntryOutcome outcome;
    // Without locate only the status, the reason and the data start are set.
    outcome.status = EntryStatus::NotVerified;
    outcome.reason = reason;
    outcome.dataStart = header.dataStart;
    if (!locate)
        return outcome;
    if (!header.SizesDeferred()) {
        const std::int64_t end = m_archive.Size();
        // The stated compressed size must fit in the bytes left after the data start. With a
        // 1000-byte archive and data at 900, a size of 150 marks the entry Damaged with reason
        // CutOff.
        if (header.compressedSize > static_cast<std::uint64_t>(end - header.dataStart)) {
            outcome.status = EntryStatus::Damaged;
            outcome.reason = EntryReason::CutOff;
            return outcome;
        }
        outcome.extentKnown = true;
        outcome.compressedSize = header.compressedSize;
        outcome.crc = header.fields.crc32;
        outcome.uncompressedSize = header.uncompressedSize;
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(header.compressedSize);
        // A writer that knew the sizes early may still leave the CRC to the descriptor.
        const auto stated = header.HasDescriptorFlag()
                                ? DataDescriptor::Stated(m_archive, outcome.recordEnd, outcome.compressedSize,
                                                         outcome.uncompressedSize, header.zip64)
                                : std::nullopt;
        // The descriptor's CRC and length are taken only when its sizes agree with the header's;
        // otherwise the header's CRC stands and the record ends where the data ends.
        if (stated && DataDescriptor::SizesAgree(*stated, outcome.compressedSize, outcome.uncompressedSize)) {
            outcome.crc = stated->crc;
            outcome.recordEnd += static_cast<std::int64_t>(stated->length);
        }
        return outcome;
    }
    // With deferred sizes the descriptor is searched for from the data start, and found.stopped is
    // passed on. When no descriptor is found the extent stays unknown and the status stays
    // NotVerified.
    const DescriptorSearchResult found = m_search.Find(header.dataStart, false, header.zip64);
    outcome.stopped = found.stopped;
    if (found.descriptor) {
        outcome.extentKnown = true;
        outcome.compressedSize = found.descriptor->compressedSize;
        outcome.crc = found.descriptor->crc;
        outcome.uncompressedSize = found.descriptor->uncompressedSize;
        // The record covers the data and then the descriptor: data at 200, 300 compressed bytes
        // and a 16-byte descriptor end the record at 516.
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(outcome.compressedSize) +
                            static_cast<std::int64_t>(found.descriptor->length);
    }
    return outcome;
}

} // namespace zr::recover
