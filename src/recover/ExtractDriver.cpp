// Saving recovered files.
#include "recover/ExtractDriver.h"

#include "recover/DecoderFactory.h"
#include "recover/DosTimestamp.h"
#include "recover/EntryPathMapper.h"
#include "recover/RecoverError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

// Tries "<stem>_recovered" names from candidate 1 up to kMaxAttempts. A name that exists moves on
// to the next one; any other mkdirat error throws.
ExtractDriver::ExtractDriver(ByteSource& source, ProgressMeter& meter, const DirectoryHandle& destination,
                             const std::string& stem)
    : m_destination(destination), m_measurer(source, meter) {
    const UniqueName name(stem + "_recovered", {}, true);
    for (int n = 1; n <= UniqueName::kMaxAttempts && !m_folder.Valid(); ++n) {
        const std::string candidate = name.Candidate(n);
        if (::mkdirat(destination.Fd(), candidate.c_str(), 0777) == 0) {
            m_folder = destination.OpenChild(candidate);
            m_folderName = candidate;
            // A folder made but not openable throws rather than trying another name.
            if (!m_folder.Valid())
                throw OutputFailure(RecoverError::OutputCreate, "opening folder " + candidate, errno);
        } else if (errno != EEXIST) {
            throw OutputFailure(RecoverError::OutputCreate, "creating folder " + candidate, errno);
        }
    }
    if (!m_folder.Valid())
        throw RecoverFailure(RecoverError::NoFreeName, stem + "_recovered");
    // The tree places every saved file inside this one folder.
    m_tree.emplace(m_folder);
}

EntryHandler::Result ExtractDriver::Directory(const EntryHeader& header, int number) {
    Result result;
    result.outcome = m_measurer.Measure(header, nullptr, false);
    const MappedPath path = EntryPathMapper::Map(header.name, header.fields.flags, number);
    // A directory name that maps to no folder, such as "/" or "..", creates nothing but is still
    // measured and reported.
    if (result.outcome.stopped || path.directories.empty())
        return result;
    std::string relative;
    m_tree->OpenDirectory(path.directories, relative);
    m_savedAny = true;
    result.note = "folder \"" + relative + "\"";
    // Only a verified folder entry covers the headers inside its span.
    result.covers = result.outcome.status == EntryStatus::Verified;
    return result;
}

EntryHandler::Result ExtractDriver::Handle(const EntryHeader& header, int number) {
    if (header.NameEndsWithSeparator())
        return Directory(header, number);
    Result result;
    // Encrypted entries, and entries whose method has no decoder, are measured for the report but
    // never written.
    if (header.Encrypted() || !HasDecoder(header.fields.method)) {
        result.outcome = m_measurer.Measure(header, nullptr, false);
        result.note = "not saved";
        return result;
    }
    OutputFile file(m_folder.Fd(), "a recovered file",
                    header.uncompressedSize > OutputFile::kSmallBuffer ? OutputFile::kLargeBuffer
                                                                       : OutputFile::kSmallBuffer);
    result.outcome = m_measurer.Measure(header, &file, false);
    EntryOutcome& outcome = result.outcome;
    if (outcome.stopped)
        return result;
    // An entry with no checksum to check is treated as whole when it decodes.
    const bool whole = outcome.status == EntryStatus::Verified || outcome.reason == EntryReason::NoChecksum;
    // A partial entry that yielded no bytes is not placed, so no empty "(damaged)" file appears.
    if (!whole && outcome.decodedBytes == 0) {
        result.note = "nothing could be decoded, nothing saved";
        return result;
    }
    // The modification time is set only when the DOS date and time decode to a local time.
    if (const auto time = DosTimestamp(header.fields.modDate, header.fields.modTime))
        file.SetModificationTime(*time);
    const MappedPath path = EntryPathMapper::Map(header.name, header.fields.flags, number);
    std::string folder;
    const DirectoryHandle directory = m_tree->OpenDirectory(path.directories, folder);
    const std::string saved =
        m_tree->Place(file, directory, folder, UniqueName(path.fileName, whole ? "" : " (damaged)"));
    // No free name was found in the folder: the entry is then left out, whatever it measured.
    if (saved.empty()) {
        result.note = "not saved";
        outcome.status = EntryStatus::LeftOut;
        outcome.reason = EntryReason::NoFreeName;
        return result;
    }
    m_savedAny = true;
    result.note = whole ? "saved as \"" + saved + "\""
                        : "the first " + std::to_string(outcome.decodedBytes) + " bytes saved as \"" + saved + "\"";
    result.covers = whole;
    return result;
}

std::string ExtractDriver::Finish() {
    // AT_REMOVEDIR removes only an empty folder. When nothing was saved and removal succeeds, the
    // result is empty; otherwise the folder's name is returned.
    if (!m_savedAny && ::unlinkat(m_destination.Fd(), m_folderName.c_str(), AT_REMOVEDIR) == 0)
        return {};
    return m_folderName;
}

} // namespace zr::recover
