// Writes an archive entry by entry: local header, the data as given, then the central directory and end records.
// The central directory collects in a second unnamed file, so memory does not grow with the entry count.
#pragma once

#include "recover/io/OutputFile.h"
#include "recover/output/ZipRecords.h"

#include <cstdint>
#include <span>

namespace zr::recover {

class ZipWriter {
public:
    ZipWriter(OutputFile& archive, OutputFile& central) : m_archive(archive), m_central(central) {}

    // Writes the local header; record's sizes and CRC must already be the final ones.
    void BeginEntry(const ZipEntryRecord& record);
    void WriteData(std::span<const std::uint8_t> bytes) { m_archive.Write(bytes); }
    void EndEntry();
    // Takes back the entry begun last, as if it had never been begun.
    void DropEntry();
    void Finish();

    std::uint64_t EntryCount() const { return m_count; }

private:
    OutputFile& m_archive;
    OutputFile& m_central;
    ZipEntryRecord m_current;
    std::uint64_t m_count = 0;
};

} // namespace zr::recover
