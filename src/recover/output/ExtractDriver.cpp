// Saving recovered files.
#include "recover/output/ExtractDriver.h"

#include "recover/EntryPathMapper.h"
#include "recover/RecoverError.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/LocalHeaderReader.h"
#include "recover/output/DosTimestamp.h"
#include "recover/salvage/Bzip2Salvage.h"
#include "recover/salvage/DamageLocator.h"
#include "recover/salvage/DeflateSalvage.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr::recover {

namespace {

// Each saved file's path is kept within this, counting the destination, the output folder and the
// separators.
constexpr std::size_t kMaxPath = 4095; // bytes of a path the system takes, without its final zero
// Folders below this depth are left in place by the clean-up, which holds one handle per level.
constexpr int kMaxCleanDepth = 64;

// Removes the empty folders below the folder at fd, deepest first, never through a link; a folder that holds
// anything else stays.
void RemoveEmptyFolders(int fd, int depth) {
    // Past this depth the folders stay, which bounds the number of handles open at once.
    if (depth >= kMaxCleanDepth)
        return;
    // A fresh handle is opened for the listing because closedir closes it, while fd stays the
    // caller's.
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // DT_UNKNOWN is kept because some file systems do not report types; the O_DIRECTORY open
        // below skips what is not a folder.
        if (name != "." && name != ".." && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN))
            folders.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : folders) {
        // O_NOFOLLOW makes the open fail on a link, so a linked folder is skipped and not entered.
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        // The children are emptied first. AT_REMOVEDIR then fails on a folder that still holds
        // anything, which leaves it in place.
        RemoveEmptyFolders(child, depth + 1);
        ::close(child);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

// A deflate stream that broke off in the middle, or ran astray over damage to a wrong size, after the search for
// a correction found none.
bool Salvageable(const EntryHeader& header, const EntryOutcome& outcome) {
    const bool astray = outcome.reason == EntryReason::CorruptData || outcome.reason == EntryReason::TooLong ||
                        outcome.reason == EntryReason::SizeMismatch;
    // Salvage is skipped for a stopped run or an encrypted entry, and applies only to deflate or
    // bzip2 data.
    return outcome.status == EntryStatus::Damaged && astray && !outcome.stopped && !header.Encrypted() &&
           (header.fields.method == kMethodDeflate || header.fields.method == kMethodBzip2);
}

// Says only what is known: the bytes before the damage when something locates it, none otherwise.
std::string DamagedNote(const EntryOutcome& outcome, const std::string& saved) {
    std::string note = "decoded " + std::to_string(outcome.decodedBytes) + " bytes";
    // For example, decoding 1000 bytes with a good prefix of 400 gives "decoded 1000 bytes, the
    // first 400 of them before the damage".
    const std::uint64_t good = outcome.good.Prefix();
    if (good >= outcome.decodedBytes && good > 0)
        note += ", all of them before the damage";
    else if (good > 0)
        note += ", the first " + std::to_string(good) + " of them before the damage";
    else if (outcome.decodedBytes > 0 && outcome.reason == EntryReason::CrcMismatch)
        note += "; the CRC-32 does not match and the damage could not be located";
    else if (outcome.decodedBytes > 0)
        note += "; the damage could not be located, so none of them is known to be right";
    if (outcome.salvaged && !outcome.salvaged->parts.empty())
        note += "; " + std::to_string(outcome.salvaged->Bytes()) + " bytes decoded after the damage";
    return note + "; saved as \"" + saved + "\"";
}

// The stretches of a damaged file's saved bytes that are known right.
GoodRanges KnownGood(const EntryHeader& header, const EntryOutcome& outcome, EntryMeasurer& measurer) {
    GoodRanges good;
    DamageLocator locator(measurer.Source(), [&measurer] { return measurer.Running(); });
    // A prefix of n bytes is added as the inclusive range 0 to n-1.
    if (const std::uint64_t prefix = locator.GoodPrefix(header, outcome); prefix > 0)
        good.Add(0, prefix - 1);
    if (outcome.salvaged)
        for (const SalvagedPart& part : outcome.salvaged->parts)
            if (part.wholeBlocks > 0)
                good.AddKnown(part.first, part.first + part.wholeBlocks - 1, part.unknown);
    return good;
}

std::string LongNameNote(const EntryHeader& header) {
    return "; its stored name is too long for the file system: \"" +
           EntryPathMapper::DisplayName(header.name, header.fields.flags, std::string::npos) + "\"";
}

} // namespace

ExtractDriver::ExtractDriver(const DirectoryHandle& destination, const std::string& stem, std::size_t destinationLength)
    : m_destination(destination) {
    // Candidates are tried in turn. mkdirat fails with EEXIST when a name is taken, so the first
    // folder it creates is ours alone.
    const UniqueName name(stem + "_recovered", {}, true);
    for (int n = 1; n <= UniqueName::kMaxAttempts && !m_folder.Valid(); ++n) {
        const std::string candidate = name.Candidate(n);
        if (::mkdirat(destination.Fd(), candidate.c_str(), 0777) == 0) {
            m_folder = destination.OpenChild(candidate);
            m_folderName = candidate;
            // The folder was created but could not be opened, which is raised as a failure rather
            // than trying the next name.
            if (!m_folder.Valid())
                throw OutputFailure(RecoverError::OutputCreate, "opening folder " + candidate, errno);
        } else if (errno != EEXIST) {
            throw OutputFailure(RecoverError::OutputCreate, "creating folder " + candidate, errno);
        }
    }
    if (!m_folder.Valid())
        throw RecoverFailure(RecoverError::NoFreeName, stem + "_recovered");
    m_tree.emplace(m_folder);
    // The destination, its separator, the folder name and its separator are counted. A destination
    // of 20 bytes and an 11-byte folder leave 4095 - 33 = 4062 bytes.
    const std::size_t taken = destinationLength + 1 + m_folderName.size() + 1;
    m_pathBudget = taken < kMaxPath ? kMaxPath - taken : 0;
}

// Fit keeps the leading folders while they fit beside the file name, each costing its size plus a
// separator. It returns true only when some were dropped. With a budget of 20, an 8-byte name and
// folders of 3, 5 and 2 bytes: 8+4=12, 12+6=18, and 18+3 exceeds 20, so two folders are kept.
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
    // Nothing is created for a stopped run, a false header, or a folder entry that maps to no
    // folder.
    if (result.outcome.stopped || result.falseHeader || path.directories.empty())
        return result;
    const bool shortened = Fit(path);
    const OutputTree::Folder& folder = m_tree->OpenDirectory(path.directories);
    result.note = "folder \"" + folder.relative + "\"";
    result.written = folder.relative;
    if (shortened)
        result.note += LongNameNote(header);
    result.covers = result.outcome.status == EntryStatus::Verified;
    return result;
}

// Decodes into memory or a new unnamed file in the output folder; only naming it waits for the entries before it.
void ExtractDriver::Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) {
    // Folder entries and methods with no decoder are only measured and get no file, so Commit
    // reports them as not saved.
    if (header.NameEndsWithSeparator() || !HasDecoder(PlainMethod(header))) {
        prepared.outcome = measurer.Measure(header, nullptr, false);
        return;
    }
    // A small file stays in memory until it is named, then is created under its name; a large one is written
    // as it is decoded into an unnamed file, so that nothing partial ever carries a name.
    const bool sizeStated = !header.SizesDeferred();
    // A stated size over 64 KiB creates the file now, with a 1 MiB buffer. A smaller one is held
    // in a buffer of exactly that size: 10000 bytes stated gives a 10000-byte buffer. Deferred
    // sizes are held in 64 KiB.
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
    // The file is cut back so it holds only this entry's decoded bytes, and salvage appends after
    // that point.
    if (file.Size() > outcome.decodedBytes)
        file.Rewind(outcome.decodedBytes); // the part that belongs to a later entry
    // Bzip2 salvage searches from the data's start to the end of the source. Deflate salvage
    // starts where decoding failed.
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
        // Only a salvage search that was cut replaces the measured outcome's cut.
        if (salvage.Cut() != SearchCut::None)
            prepared.outcome.searchCut = salvage.Cut();
        if (salvage.Stopped()) {
            prepared.outcome.stopped = true;
            return;
        }
    }
    // This runs after salvage because the known-good ranges include the salvaged blocks.
    if (prepared.outcome.status == EntryStatus::Damaged)
        prepared.outcome.good = KnownGood(header, prepared.outcome, measurer);
    // The time is set only when the DOS fields form a calendar time.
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
    // A stopped entry is never named, so its unnamed file is dropped along with prepared.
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
    // A file is saved only when it is verified, unchecked, has decoded bytes, or has salvaged
    // parts.
    if (!verified && !unchecked && outcome.decodedBytes == 0 && !salvaged) {
        result.note = "nothing could be decoded, nothing saved";
        return result;
    }
    MappedPath path = EntryPathMapper::Map(header.name, header.fields.flags, number);
    const bool shortened = Fit(path);
    const OutputTree::Folder& folder = m_tree->OpenDirectory(path.directories);
    const char* marker = verified ? "" : unchecked ? " (unverified)" : " (damaged)";
    // An empty result means no candidate name was free. The entry is then marked left out and the
    // file stays unnamed.
    const std::string saved = m_tree->Place(*prepared.file, folder, UniqueName(path.fileName, marker));
    if (saved.empty()) {
        result.note = "not saved";
        outcome.status = EntryStatus::LeftOut;
        outcome.reason = EntryReason::NoFreeName;
        return result;
    }
    // Finish reads this to decide whether the output folder is kept.
    m_savedAny = true;
    result.written = saved;
    result.note = verified || unchecked ? "saved as \"" + saved + "\"" : DamagedNote(outcome, saved);
    if (shortened)
        result.note += LongNameNote(header);
    result.covers = verified;
    return result;
}

// Saved below a folder named after the holder, "<holder>.contents/", never among the archive's own files.
EntryHandler::Result ExtractDriver::Nested(const EntryHeader& header, int number, PreparedEntry& prepared,
                                           const std::string& holder) {
    EntryHeader inside = header;
    // Prefixing the holder's name makes the path mapper place the file under "<holder>.contents/",
    // with the same fitting and unique naming as any other file.
    inside.name = holder + ".contents/" + header.name;
    Result result = Commit(inside, number, prepared);
    if (result.outcome.stopped || result.falseHeader)
        return result;
    const std::string where =
        "inside the stored data of \"" + EntryPathMapper::DisplayName(holder, header.fields.flags) + "\"";
    // The location comes first, followed by Commit's own note when it has one.
    result.note = result.note.empty() ? where : where + "; " + result.note;
    return result;
}

std::string ExtractDriver::Finish() {
    // With nothing saved, the empty folders and then the output folder are removed, and an empty
    // name is returned. If the folder cannot be removed, its name is returned anyway.
    if (!m_savedAny) {
        RemoveEmptyFolders(m_folder.Fd(), 0);
        if (::unlinkat(m_destination.Fd(), m_folderName.c_str(), AT_REMOVEDIR) == 0)
            return {};
    }
    return m_folderName;
}

} // namespace zr::recover
