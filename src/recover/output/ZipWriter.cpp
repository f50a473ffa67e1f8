// Entry-by-entry archive writing.
#include "recover/output/ZipWriter.h"
#include "recover/io/ByteBuffer.h"

#include "recover/RecoverError.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace zr::recover {

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

void ZipWriter::BeginEntry(const ZipEntryRecord& record) {
    m_current = record;
    m_current.localHeaderOffset = m_archive.Size();
    // The kept extra records must leave space for the ZIP64 record in a 16-bit length.
    if (m_current.extra.size() + 32 > kMax16)
        m_current.extra.clear();
    m_archive.Write(Bytes(ZipRecords::LocalHeader(m_current)));
}

void ZipWriter::EndEntry() {
    if (m_current.descriptor)
        m_archive.Write(Bytes(ZipRecords::Descriptor(m_current)));
    m_central.Write(Bytes(ZipRecords::CentralHeader(m_current)));
    ++m_count;
}

void ZipWriter::DropEntry() {
    m_archive.Rewind(m_current.localHeaderOffset);
}

void ZipWriter::Finish() {
    const std::uint64_t centralOffset = m_archive.Size();
    m_central.Flush();
    ByteBuffer piece(static_cast<std::size_t>(std::clamp<std::uint64_t>(m_central.Size(), 64, 1 << 20)));
    for (std::uint64_t at = 0; at < m_central.Size();) {
        const ssize_t n = ::pread(m_central.Fd(), piece.data(), piece.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw OutputFailure(RecoverError::OutputWrite, "reading back the central directory", n < 0 ? errno : EIO);
        m_archive.Write({piece.data(), static_cast<std::size_t>(n)});
        at += static_cast<std::uint64_t>(n);
    }
    m_archive.Write(Bytes(ZipRecords::EndRecords(m_count, centralOffset, m_central.Size())));
    m_archive.Flush();
}

} // namespace zr::recover
