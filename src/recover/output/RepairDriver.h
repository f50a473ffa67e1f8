// Standard Mode: a new archive holding every verified entry with a fresh local header and its compressed data
// copied unchanged, plus the entries that cannot be checked but whose extent is known, copied as they stand.
#pragma once

#include "format/ByteSource.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/DirectoryHandle.h"
#include "recover/io/OutputFile.h"
#include "recover/io/ProgressMeter.h"
#include "recover/output/ZipWriter.h"
#include "recover/walk/EntryHandler.h"

#include <string>

namespace zr::recover {

class RepairDriver : public EntryHandler {
public:
    // Creates the unnamed archive and central-directory files in destination. Raises RecoverFailure.
    RepairDriver(ByteSource& source, ProgressMeter& meter, const DirectoryHandle& destination);

    void Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) override;
    Result Commit(const EntryHeader& header, int number, PreparedEntry& prepared) override;
    Result Nested(const EntryHeader& header, int number, PreparedEntry& prepared, const std::string& holder) override;

    // Completes the archive and names it `name` (or "... (2)", ...); returns the name taken, empty when no
    // entry was written. Raises RecoverFailure.
    std::string Finish(const std::string& name);

private:
    ZipEntryRecord Record(const EntryHeader& header, const EntryOutcome& outcome) const;
    Result Write(const EntryHeader& header, PreparedEntry& prepared);
    // Copies the entry's data, kept or from the archive; false when the archive could not be read or the run was
    // stopped.
    bool CopyData(const PreparedEntry& prepared, EntryOutcome& result);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    const DirectoryHandle& m_destination;
    OutputFile m_archive;
    OutputFile m_central;
    ZipWriter m_writer;
    ByteBuffer m_copyBuffer;
};

} // namespace zr::recover
