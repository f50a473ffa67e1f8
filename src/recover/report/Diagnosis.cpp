// The kinds of damage, each with the evidence that names it.
#include "recover/report/Diagnosis.h"

#include <string>

namespace zr::recover {

namespace {

using Figures = std::vector<std::pair<std::string, std::int64_t>>;

// Collects the findings in the order they are added, so the order of calls in Decide is the order
// the report shows; DataCause reads the same list, so it must be asked before Take empties it.
class Findings {
public:
    // Each call appends one finding as {kind, headline, text, figures}; kind is the short name the
    // other checks and DataCause compare against.
    void Add(const char* kind, const char* headline, std::string text, Figures evidence) {
        m_found.push_back({kind, headline, std::move(text), std::move(evidence)});
    }
    // Moves the list out, leaving m_found moved-from; call it once, after every check, or later
    // findings and DataCause would see an unspecified list.
    std::vector<DamageFinding> Take() { return std::move(m_found); }
    // A cause found that damages entries' data (bytes before, between or after the entries damage none).
    bool DataCause() const {
        // Any kind other than the three that touch only bytes outside the entries counts: missing
        // parts, unreadable ranges, truncation, text mode, zeroed blocks, bit flips and shifted
        // bytes all explain failed entries.
        for (const DamageFinding& finding : m_found)
            if (finding.kind != "data-before-archive" && finding.kind != "concatenated-archives" &&
                finding.kind != "central-directory-damaged")
                return true;
        return false;
    }

private:
    // Findings in order of addition.
    std::vector<DamageFinding> m_found;
};

// Plain decimal without grouping; a negative value keeps its minus sign.
std::string Number(std::int64_t value) {
    return std::to_string(value);
}

void MissingParts(const DamageEvidence& e, Findings& found) {
    if (e.missingParts.empty())
        return;
    // The count and the lowest-placed missing part, numbered from 1, since parts are pushed as
    // place + 1 in the order the summary lists them.
    Figures figures{{"parts_missing", static_cast<std::int64_t>(e.missingParts.size())}};
    figures.emplace_back("first_missing_part", e.missingParts.front());
    found.Add("missing-parts", "Parts of the split archive are missing or cut short.",
              "Parts of this split archive are not there or not whole (" +
                  Number(static_cast<std::int64_t>(e.missingParts.size())) + ", the first is part " +
                  Number(e.missingParts.front()) +
                  "): the entries in them are lost. Put every part in the same folder and run again.",
              std::move(figures));
}

void Unreadable(const DamageEvidence& e, Findings& found) {
    if (e.unreadable.empty())
        return;
    // Ranges are inclusive, hence the + 1: {100, 199} adds 100 bytes.
    std::int64_t bytes = 0;
    for (const auto& [first, last] : e.unreadable)
        bytes += last - first + 1;
    found.Add("unreadable-ranges", "Parts of the file could not be read.",
              "The device reported read errors: " + Number(bytes) + " bytes could not be read, from offset " +
                  Number(e.unreadable.front().first) +
                  (e.unreadable.size() > 1
                       ? " on, in " + Number(static_cast<std::int64_t>(e.unreadable.size())) + " stretches"
                       : std::string()) +
                  ". The disk or medium is failing: copy what you can off it with a tool that retries bad "
                  "sectors, and work on the copy.",
              {{"ranges", static_cast<std::int64_t>(e.unreadable.size())},
               {"bytes", bytes},
               {"first_at", e.unreadable.front().first}});
}

void Truncated(const DamageEvidence& e, Findings& found) {
    const char* headline = "The archive ends early.";
    const char* advice = "as after an interrupted download or copy: fetch or copy it again if you can.";
    // An entry the file ends inside takes precedence; the no-end-record wording is then not added
    // as a second truncation finding.
    if (e.cutOffEntry > 0) {
        found.Add("truncated", headline,
                  "The archive ends early: the file ends inside entry " + Number(e.cutOffEntry) + " (at offset " +
                      Number(e.cutOffAt) + "), " + advice,
                  {{"archive_size", e.archiveSize}, {"cut_entry", e.cutOffEntry}, {"cut_entry_at", e.cutOffAt}});
        return;
    }
    // Without a cut entry, truncation is told only when no end record was found and the tail is
    // nothing or cut-off central headers; a tail of zeros or other bytes is left to Central as a
    // missing directory.
    if (e.endFound || (e.tail != ArchiveTail::None && e.tail != ArchiveTail::CentralHeaders))
        return;
    // None means the file stops at the last entry's end; CentralHeaders means directory headers
    // begin there but the end record never comes.
    const std::string where = e.tail == ArchiveTail::None ? "after its last entry, before the central directory"
                                                          : "inside its central directory, before the end record";
    found.Add("truncated", headline, "The archive ends early: the file ends " + where + ", " + advice,
              {{"archive_size", e.archiveSize}, {"last_entry_end", e.lastEntryEnd}});
}

void TextMode(const DamageEvidence& e, Findings& found) {
    if (e.textModeEntries == 0)
        return;
    found.Add("text-mode-transfer", "It was transferred as text.",
              "CR bytes were added before LF bytes (or taken away) in " + Number(e.textModeEntries) +
                  " entries, as by FTP in ASCII mode or a mail program: the archive was transferred as text. The "
                  "entries so changed were restored where their CRC-32 confirmed it; transfer the archive again in "
                  "binary mode.",
              {{"entries", e.textModeEntries}, {"crs", e.textModeCrs}, {"first_entry_at", e.firstTextModeAt}});
}

void Zeroed(const DamageEvidence& e, Findings& found) {
    if (e.zeroedBlocks == 0)
        return;
    // Any size other than 4096 is worded as 512-byte, the only other size the evidence records.
    const std::string size = e.zeroedBlockSize == 4096 ? "4 KiB" : "512-byte";
    // The blocks figure is derived from bytes by block size rather than taken from zeroedBlocks:
    // 12288 bytes at 4096 gives 3.
    found.Add("zeroed-blocks", "Blocks of zeros lie where data was.",
              "Blocks of zeros lie where data was: " + Number(e.zeroedBytes) + " bytes on " + size +
                  " boundaries inside entries that fail their check (the first at offset " + Number(e.firstZeroedAt) +
                  "). This is typical of a failing disk or an interrupted write: zeros spread through the file point "
                  "to the disk, zeros where the file was written last to the write. Copy what you can off that disk.",
              {{"blocks", e.zeroedBytes / e.zeroedBlockSize},
               {"block_size", e.zeroedBlockSize},
               {"bytes", e.zeroedBytes},
               {"first_at", e.firstZeroedAt}});
}

void BitFlips(const DamageEvidence& e, Findings& found) {
    // bitFlips counts flipped data bits, header flips and CRC-32 copies one bit off alike, so the
    // first offset may be an entry's header rather than a byte.
    if (e.bitFlips == 0)
        return;
    found.Add("bit-flips", "Single bits were changed.",
              "Single bits were changed: " + Number(e.bitFlips) +
                  " found where the archive's checks tell the bit (the first in the entry or byte at offset " +
                  Number(e.firstBitFlipAt) +
                  "). Failing memory or a failing medium does this: test the computer's memory and the disk the "
                  "archive came from, and do not trust other files copied the same way.",
              {{"bits", e.bitFlips}, {"first_at", e.firstBitFlipAt}});
}

void Shifted(const DamageEvidence& e, Findings& found) {
    // A text-mode transfer moves every header after an LF: that is its own diagnosis.
    if (e.shiftSteps == 0 || e.textModeEntries > 0)
        return;
    const std::int64_t bytes = e.firstShiftBytes;
    // Positive means inserted, otherwise removed: -512 reads "512 bytes were removed".
    const std::string what =
        bytes > 0 ? Number(bytes) + " bytes were inserted" : Number(-bytes) + " bytes were removed";
    // A shift at or past the last entry's end, such as the final step Shifts records at m_end, or
    // an unset -1, lies between the entries and the directory.
    const std::string where = e.firstShiftAt >= 0 && e.firstShiftAt < e.lastEntryEnd
                                  ? "before the entry at offset " + Number(e.firstShiftAt)
                                  : "after the last entry, before the central directory";
    // With 3 steps the text adds "(and at 2 more places)"; the figures keep the full count and
    // only the first step's bytes.
    found.Add("bytes-removed-or-inserted", "Bytes were removed or inserted.",
              "Entries lie away from where the central directory places them: " + what + " " + where +
                  (e.shiftSteps > 1 ? " (and at " + Number(e.shiftSteps - 1) + " more places)" : std::string()) +
                  ". The entry before such a place holds the change and fails its check; the entries "
                  "after it are read where they are. A faulty copy or an editor that changed the file does this: "
                  "get another copy.",
              {{"places", e.shiftSteps}, {"first_at", e.firstShiftAt}, {"bytes", bytes}});
}

void Before(const DamageEvidence& e, Findings& found) {
    // Offsets start at 0, so the first entry's offset is also the number of junk bytes before it.
    if (!e.leadIsJunk)
        return;
    found.Add("data-before-archive", "Other data comes before the archive.",
              Number(e.firstEntryAt) +
                  " bytes that belong to no entry come before the first entry: a self-extracting program, or the "
                  "header of a mail or a web download saved with the file. A program in front is normal for a "
                  "self-extractor; other text in front is a saving fault. The entries are not harmed by it.",
              {{"bytes", e.firstEntryAt}});
}

void Concatenated(const DamageEvidence& e, Findings& found) {
    if (e.innerEnds == 0)
        return;
    // Each end record found between entries starts another archive: one inner end means 2
    // archives.
    found.Add("concatenated-archives", "The file holds more than one archive.",
              "The file holds " + Number(e.innerEnds + 1) +
                  " archives one after another: an archive's end record lies at offset " + Number(e.firstInnerEndAt) +
                  ", and entries follow it. Files joined by a copy command or a download tool do this; the "
                  "entries of every archive are recovered.",
              {{"archives", e.innerEnds + 1}, {"first_end_at", e.firstInnerEndAt}});
}

void Central(const DamageEvidence& e, Findings& found) {
    // No end record and no cut entry, with a tail of zeros or other bytes; exactly the tails
    // Truncated leaves aside, so the two never both report the end. After the last entry lie
    // archiveSize - lastEntryEnd bytes: 10000 - 9000 = 1000.
    if (!e.endFound && e.cutOffEntry == 0 && (e.tail == ArchiveTail::Zeros || e.tail == ArchiveTail::Other)) {
        const bool zeros = e.tail == ArchiveTail::Zeros;
        found.Add("central-directory-damaged", "The central directory is missing.",
                  std::string("The central directory and end record are missing: the ") +
                      Number(e.archiveSize - e.lastEntryEnd) + " bytes after the last entry " +
                      (zeros ? "are all zeros" : "are not a central directory") +
                      ". Every entry was found from its own header; names and sizes only the directory held are "
                      "lost.",
                  {{"after_last_entry", e.archiveSize - e.lastEntryEnd}, {"zeros", zeros ? 1 : 0}});
        return;
    }
    // A text-mode transfer changes the directory's bytes and places too: that is its own diagnosis.
    if (!e.endFound || e.textModeEntries > 0)
        return;
    // Only reached with an end record found and no text mode. Fewer headers than stated wins over
    // misplaced entries, so this check adds at most one finding.
    if (e.centralRead < e.centralStated) {
        found.Add("central-directory-damaged", "The central directory is damaged.",
                  "The central directory is damaged: its end record states " +
                      Number(static_cast<std::int64_t>(e.centralStated)) + " entries, but only " +
                      Number(static_cast<std::int64_t>(e.centralRead)) +
                      " of its headers could be read. Every entry was found from its own header.",
                  {{"stated", static_cast<std::int64_t>(e.centralStated)},
                   {"read", static_cast<std::int64_t>(e.centralRead)}});
    } else if (e.centralMismatches > 0) {
        // Misplaced entries are single headers at a distance unlike the equal runs on both sides;
        // lasting changes of distance go to Shifted instead.
        found.Add("central-directory-damaged", "The central directory disagrees with the entries.",
                  "The central directory disagrees with the entries: it places " + Number(e.centralMismatches) +
                      " entries elsewhere than they are (the first found at offset " +
                      Number(e.firstCentralMismatchAt) + "). The entries were read where they are.",
                  {{"misplaced", e.centralMismatches}, {"first_at", e.firstCentralMismatchAt}});
    }
}

// Entries failed their check and nothing above tells why.
void Unexplained(const DamageEvidence& e, Findings& found) {
    // Runs last so DataCause sees every earlier finding; bytes before, between or after entries,
    // and a damaged directory, leave failed entries unexplained.
    if (e.damagedEntries == 0 || found.DataCause())
        return;
    found.Add("damaged-data", "Entries' data is damaged.",
              Number(e.damagedEntries) +
                  " entries fail their check, and the damage shows no pattern of a known cause: the bytes were "
                  "changed in place. Get another copy of the archive if there is one.",
              {{"entries", e.damagedEntries}});
}

} // namespace

// Every check adds at most one finding, and the call order is the report order, most telling
// first.
std::vector<DamageFinding> Diagnosis::Decide(const DamageEvidence& evidence) {
    Findings found;
    // Missing parts and read errors come first, since they account for loss that no other cause
    // can name.
    MissingParts(evidence, found);
    Unreadable(evidence, found);
    Truncated(evidence, found);
    TextMode(evidence, found);
    Zeroed(evidence, found);
    BitFlips(evidence, found);
    Shifted(evidence, found);
    Before(evidence, found);
    Concatenated(evidence, found);
    Central(evidence, found);
    // Must stay last: it depends on what every check above added.
    Unexplained(evidence, found);
    return found.Take();
}

} // namespace zr::recover
