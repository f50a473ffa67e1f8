// Entry-by-entry archive writing.
#include "recover/output/ZipWriter.h"

namespace zr::recover {

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

void ZipWriter::BeginEntry(const ZipEntryRecord& record) {
    m_current = record;
    // The local header starts at the archive's current end. DropEntry rewinds to this offset, and
    // the central header records it.
    m_current.localHeaderOffset = m_archive.Size();
    // The kept extra records must leave space for the ZIP64 record in a 16-bit length.
    if (m_current.extra.size() + 32 > kMax16)
        m_current.extra.clear();
    m_archive.Write(Bytes(ZipRecords::LocalHeader(m_current)));
}

void ZipWriter::EndEntry() {
    // The descriptor follows the data only for entries that kept bit 3.
    if (m_current.descriptor)
        m_archive.Write(Bytes(ZipRecords::Descriptor(m_current)));
    m_central.Write(Bytes(ZipRecords::CentralHeader(m_current)));
    // The central header is written only here, so an entry dropped before EndEntry leaves nothing
    // in the central directory file.
    ++m_count;
}

void ZipWriter::DropEntry() {
    m_archive.Rewind(m_current.localHeaderOffset);
}

void ZipWriter::Finish() {
    const std::uint64_t centralOffset = m_archive.Size();
    // The offset is taken before the collected central directory is appended after the last entry.
    m_archive.Append(m_central, 0, m_central.Size(), "the central directory");
    m_archive.Write(Bytes(ZipRecords::EndRecords(m_count, centralOffset, m_central.Size())));
    m_archive.Flush();
}

} // namespace zr::recover
