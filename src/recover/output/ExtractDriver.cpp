// Saving recovered files.
#include "recover/output/ExtractDriver.h"

#include "recover/EntryPathMapper.h"
#include "recover/RecoverError.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/LocalHeaderReader.h"
#include "recover/output/DosTimestamp.h"
#include "recover/salvage/Bzip2Salvage.h"
#include "recover/salvage/DeflateSalvage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

namespace {

constexpr std::size_t kMaxPath = 4095; // bytes of a path the system takes, without its final zero

// A deflate stream that broke off in the middle, or ran astray over damage to a wrong size, after the search for
// a correction found none.
bool Salvageable(const EntryHeader& header, const EntryOutcome& outcome) {
    const bool astray = outcome.reason == EntryReason::CorruptData || outcome.reason == EntryReason::TooLong ||
                        outcome.reason == EntryReason::SizeMismatch;
    return outcome.status == EntryStatus::Damaged && astray && !outcome.stopped && !header.Encrypted() &&
           (header.fields.method == kMethodDeflate || header.fields.method == kMethodBzip2);
}

std::string DamagedNote(const EntryOutcome& outcome, const std::string& saved) {
    std::string note = "the first " + std::to_string(outcome.decodedBytes) + " bytes";
    if (outcome.salvaged && !outcome.salvaged->parts.empty())
        note += " and " + std::to_string(outcome.salvaged->Bytes()) + " bytes decoded after the damage";
    return note + " saved as \"" + saved + "\"";
}

std::string LongNameNote(const EntryHeader& header) {
    return "; its stored name is too long for the file system: \"" +
           EntryPathMapper::DisplayName(header.name, header.fields.flags, std::string::npos) + "\"";
}

} // namespace

ExtractDriver::ExtractDriver(const DirectoryHandle& destination, const std::string& stem, std::size_t destinationLength)
    : m_destination(destination) {
    const UniqueName name(stem + "_recovered", {}, true);
    for (int n = 1; n <= UniqueName::kMaxAttempts && !m_folder.Valid(); ++n) {
        const std::string candidate = name.Candidate(n);
        if (::mkdirat(destination.Fd(), candidate.c_str(), 0777) == 0) {
            m_folder = destination.OpenChild(candidate);
            m_folderName = candidate;
            if (!m_folder.Valid())
                throw OutputFailure(RecoverError::OutputCreate, "opening folder " + candidate, errno);
        } else if (errno != EEXIST) {
            throw OutputFailure(RecoverError::OutputCreate, "creating folder " + candidate, errno);
        }
    }
    if (!m_folder.Valid())
        throw RecoverFailure(RecoverError::NoFreeName, stem + "_recovered");
    m_tree.emplace(m_folder);
    const std::size_t taken = destinationLength + 1 + m_folderName.size() + 1;
    m_pathBudget = taken < kMaxPath ? kMaxPath - taken : 0;
}

bool ExtractDriver::Fit(MappedPath& path) const {
    std::size_t used = path.fileName.size();
    std::size_t keep = 0;
    while (keep < path.directories.size() && used + path.directories[keep].size() + 1 <= m_pathBudget)
        used += path.directories[keep++].size() + 1;
    if (keep == path.directories.size())
        return false;
    path.directories.resize(keep);
    return true;
}

EntryHandler::Result ExtractDriver::Directory(const EntryHeader& header, int number, const PreparedEntry& prepared) {
    Result result;
    result.outcome = prepared.outcome;
    result.falseHeader = LocalHeaderReader::IsFalse(header, result.outcome);
    MappedPath path = EntryPathMapper::Map(header.name, header.fields.flags, number);
    if (result.outcome.stopped || result.falseHeader || path.directories.empty())
        return result;
    const bool shortened = Fit(path);
    const OutputTree::Folder& folder = m_tree->OpenDirectory(path.directories);
    m_savedAny = true;
    result.note = "folder \"" + folder.relative + "\"";
    result.written = folder.relative;
    if (shortened)
        result.note += LongNameNote(header);
    result.covers = result.outcome.status == EntryStatus::Verified;
    return result;
}

// Decodes into memory or a new unnamed file in the output folder; only naming it waits for the entries before it.
void ExtractDriver::Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) {
    if (header.NameEndsWithSeparator() || !HasDecoder(PlainMethod(header))) {
        prepared.outcome = measurer.Measure(header, nullptr, false);
        return;
    }
    // A small file stays in memory until it is named, then is created under its name; a large one is written
    // as it is decoded into an unnamed file, so that nothing partial ever carries a name.
    const bool sizeStated = !header.SizesDeferred();
    if (sizeStated && header.uncompressedSize > OutputFile::kSmallBuffer)
        prepared.file = std::make_unique<OutputFile>(m_folder.Fd(), "a recovered file", OutputFile::kLargeBuffer);
    else
        prepared.file = std::make_unique<OutputFile>(m_folder.Fd(), "a recovered file",
                                                     sizeStated ? static_cast<std::size_t>(header.uncompressedSize)
                                                                : OutputFile::kSmallBuffer,
                                                     OutputFile::Creation::WhenNamed);
    OutputFile& file = *prepared.file;
    const EntryOutcome& outcome = prepared.outcome = measurer.Measure(header, &file, false);
    if (outcome.stopped)
        return;
    if (file.Size() > outcome.decodedBytes)
        file.Rewind(outcome.decodedBytes); // the part that belongs to a later entry
    if (Salvageable(header, outcome) && header.fields.method == kMethodBzip2) {
        Bzip2Salvage salvage(measurer.Source(), [&measurer] { return measurer.Running(); });
        prepared.outcome.salvaged =
            salvage.Salvage(header.dataStart, measurer.Source().Size(), file, outcome.decodedBytes);
        if (salvage.Stopped()) {
            prepared.outcome.stopped = true;
            return;
        }
    } else if (Salvageable(header, outcome)) {
        DeflateSalvage salvage(
            measurer.Source(), [&measurer] { return measurer.Running(); }, measurer.Searches());
        prepared.outcome.salvaged = salvage.Salvage(header.dataStart, outcome.failedAt, file, outcome.decodedBytes);
        if (salvage.Cut() != SearchCut::None)
            prepared.outcome.searchCut = salvage.Cut();
        if (salvage.Stopped()) {
            prepared.outcome.stopped = true;
            return;
        }
    }
    if (const auto time = DosTimestamp(header.fields.modDate, header.fields.modTime))
        file.SetModificationTime(*time);
    file.Settle(); // freed on this thread, while it waits to be named
}

EntryHandler::Result ExtractDriver::Commit(const EntryHeader& header, int number, PreparedEntry& prepared) {
    if (header.NameEndsWithSeparator())
        return Directory(header, number, prepared);
    Result result;
    result.outcome = prepared.outcome;
    EntryOutcome& outcome = result.outcome;
    if (!prepared.file) {
        result.falseHeader = LocalHeaderReader::IsFalse(header, outcome);
        result.note = "not saved";
        return result;
    }
    if (outcome.stopped)
        return result;
    const bool verified = outcome.status == EntryStatus::Verified;
    // Decoded to its end, but nothing in the archive states the CRC-32 that would show it is right.
    const bool unchecked = outcome.reason == EntryReason::NoChecksum;
    result.falseHeader = LocalHeaderReader::IsFalse(header, outcome);
    if (result.falseHeader)
        return result;
    if (outcome.reason == EntryReason::Encrypted || outcome.reason == EntryReason::WrongPassword) {
        result.note = "not saved";
        return result;
    }
    const bool salvaged = outcome.salvaged && !outcome.salvaged->parts.empty();
    if (!verified && !unchecked && outcome.decodedBytes == 0 && !salvaged) {
        result.note = "nothing could be decoded, nothing saved";
        return result;
    }
    MappedPath path = EntryPathMapper::Map(header.name, header.fields.flags, number);
    const bool shortened = Fit(path);
    const OutputTree::Folder& folder = m_tree->OpenDirectory(path.directories);
    const char* marker = verified ? "" : unchecked ? " (unverified)" : " (damaged)";
    const std::string saved = m_tree->Place(*prepared.file, folder, UniqueName(path.fileName, marker));
    if (saved.empty()) {
        result.note = "not saved";
        outcome.status = EntryStatus::LeftOut;
        outcome.reason = EntryReason::NoFreeName;
        return result;
    }
    m_savedAny = true;
    result.written = saved;
    result.note = verified || unchecked ? "saved as \"" + saved + "\"" : DamagedNote(outcome, saved);
    if (shortened)
        result.note += LongNameNote(header);
    result.covers = verified;
    return result;
}

std::string ExtractDriver::Finish() {
    if (!m_savedAny && ::unlinkat(m_destination.Fd(), m_folderName.c_str(), AT_REMOVEDIR) == 0)
        return {};
    return m_folderName;
}

} // namespace zr::recover
