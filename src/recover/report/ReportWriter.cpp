// Report lines and totals.
#include "recover/report/ReportWriter.h"

#include "recover/EntryPathMapper.h"
#include "recover/LostPart.h"
#include "recover/NumberText.h"
#include "recover/RecoverError.h"
#include "recover/SearchCutText.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/report/CorrectionText.h"

#include <cinttypes>
#include <cstdio>

namespace zr::recover {

namespace {

std::string Hex32(std::uint32_t value) {
    char text[16];
    // Eight upper-case hex digits with leading zeros: 0x1A2B gives "0x00001A2B", ten characters,
    // which with the terminator fit the 16-byte buffer.
    std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
    return text;
}

std::string Sizes(const EntryHeader& header, const EntryOutcome& outcome) {
    // Sizes measured by the run win over the header's; when they were not measured and the
    // header's are deferred there is nothing to show, otherwise the header's are marked as only
    // recorded, e.g. "100 -> 250 bytes recorded".
    if (outcome.extentKnown)
        return std::to_string(outcome.compressedSize) + " -> " + std::to_string(outcome.uncompressedSize) + " bytes";
    if (header.SizesDeferred())
        return "sizes not recorded";
    return std::to_string(header.compressedSize) + " -> " + std::to_string(header.uncompressedSize) + " bytes recorded";
}

std::string Method(const EntryHeader& header) {
    // For the AES method the plain method comes from PlainMethod; any other method is named as
    // stored, with ", encrypted" added when the header says so.
    if (header.fields.method == kMethodAes)
        return "AES, " + MethodName(PlainMethod(header));
    return MethodName(header.fields.method) + (header.Encrypted() ? ", encrypted" : "");
}

std::string Ranges(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) {
    std::string text;
    // Pairs are joined by an en dash and separated by commas: {(3,5),(9,9)} gives "3–5, 9–9"; no
    // pairs give an empty string.
    for (const auto& [first, last] : ranges)
        text += (text.empty() ? "" : ", ") + std::to_string(first) + "\u2013" + std::to_string(last);
    return text;
}

// Where the stretches decoded after the damage lie in the saved file, and which of their bytes are unknown.
std::string SalvageText(const SalvagedData& salvaged) {
    std::string text;
    // Each stretch starts with its own "; ", so the caller appends the result with no separator,
    // and nothing salvaged leaves the line unchanged.
    for (const SalvagedPart& part : salvaged.parts) {
        text += "; after a lost stretch of unknown length, bytes " + std::to_string(part.first) + "\u2013" +
                std::to_string(part.last) + " of the saved file decoded from the block at offset " +
                std::to_string(part.blockAt);
        text += part.unknown.empty() ? ", all known" : ", of which unknown (written as \"?\"): " + Ranges(part.unknown);
    }
    if (!salvaged.searchNote.empty())
        text += "; " + salvaged.searchNote;
    return text;
}

// Why a run that ended early did not reach the entries after it.
std::string NotReachedCause(const RecoverySummary& summary) {
    // Disk full is told apart from other failures; with no failure recorded, the run ended only
    // because it was stopped.
    if (summary.failure == RecoverError::DiskFull)
        return "the run stopped (disk full)";
    if (summary.failure != RecoverError::None)
        return "the run stopped (it failed)";
    return "the run was stopped";
}

std::string StatusWithReason(const EntryOutcome& outcome) {
    std::string text = StatusText(outcome.status);
    // The status comes first, then the reason after ": "; recorded and decoded values are added
    // only when the expectation is known, e.g. "(recorded 0x0000ABCD, decoded 0x12345678)" for a
    // CRC mismatch.
    if (outcome.byCodeOnly)
        text += " by its authentication code";
    if (outcome.reason == EntryReason::None)
        return text;
    text += std::string(": ") + ReasonText(outcome.reason);
    if (outcome.reason == EntryReason::CrcMismatch && outcome.expectationKnown)
        text += " (recorded " + Hex32(outcome.expectedCrc) + ", decoded " + Hex32(outcome.crc) + ")";
    // A size mismatch and a too-long entry both show the recorded size.
    if ((outcome.reason == EntryReason::SizeMismatch || outcome.reason == EntryReason::TooLong) &&
        outcome.expectationKnown)
        text += " (recorded " + std::to_string(outcome.expectedSize) + " bytes)";
    return text;
}

} // namespace

void ReportWriter::Line(const std::string& text) {
    // Each call adds one line: the text, then a newline.
    m_file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    m_file.Write({reinterpret_cast<const std::uint8_t*>("\n"), 1});
}

void ReportWriter::Begin(const std::string& archivePath, OutputForm mode) {
    // The mode is kept for End, whose lines about the output and the unverified entries are worded
    // by it.
    m_mode = mode;
    Line("Recovery report");
    Line("Archive: " + archivePath);
    Line(mode == OutputForm::RepairedArchive ? "Mode: Standard Mode (a repaired archive)"
                                             : "Mode: Advanced Mode (the recovered files in a folder)");
    Line("");
    // Taken after the blank line and before the entries' heading, so ReportFront::Compose puts the
    // diagnosis between them.
    m_headingSize = m_file.Size();
    Line("Entries (number. name | offset | method | compressed -> uncompressed size | status):");
}

void ReportWriter::Entry(const EntryReport& entry) {
    const int number = entry.number;
    const EntryHeader& header = entry.header;
    const EntryOutcome& outcome = entry.outcome;
    // An entry found without a header has no name, method or sizes to show: only its offset and
    // status.
    if (outcome.reason == EntryReason::NoHeader) {
        Line(std::to_string(number) + ". | at " + std::to_string(header.offset) + " | " + StatusWithReason(outcome));
        return;
    }
    std::string line = std::to_string(number) + ". " + EntryPathMapper::DisplayName(header.name, header.fields.flags) +
                       " | at " + std::to_string(header.offset) + " | " + Method(header) + " | " +
                       Sizes(header, outcome) + " | " + StatusWithReason(outcome);
    // Notes follow the status in a fixed order, each after "; ": correction, search bound, search
    // cut, CRC copy, header notes, salvage, then the caller's note.
    if (outcome.correction)
        line += "; " + CorrectionText::Sentence(outcome.correction->change);
    if (outcome.searchBound)
        line += "; " + CorrectionText::Sentence(*outcome.searchBound);
    if (outcome.searchCut != SearchCut::None)
        line += "; " + CorrectionText::Sentence(outcome.searchCut);
    if (outcome.crcCopy)
        line += "; " + CorrectionText::Sentence(*outcome.crcCopy);
    if (!outcome.headerNotes.empty())
        line += "; " + CorrectionText::Sentences(outcome.headerNotes);
    if (outcome.salvaged)
        line += SalvageText(*outcome.salvaged);
    if (!entry.note.empty())
        line += "; " + entry.note;
    Line(line);
}

void ReportWriter::End(const RecoverySummary& summary, std::int64_t otherSignatures) {
    Line("");
    // The count from Entries() leads, then the verified, not verified, damaged and left-out
    // counts.
    Line("Totals: " + std::to_string(summary.Entries()) + " entries: " + std::to_string(summary.verified) +
         " verified, " + std::to_string(summary.notVerified) + " not verified, " + std::to_string(summary.damaged) +
         " damaged, " + std::to_string(summary.leftOut) + " left out.");
    if (summary.insideOtherEntries > 0)
        Line("Entries of archives held inside recovered entries: " + std::to_string(summary.insideOtherEntries) +
             " (kept inside them).");
    if (!summary.unverifiedNames.empty())
        Line("Not verified, so not to be trusted as whole: " + std::to_string(summary.unverifiedNames.size()) +
             (m_mode == OutputForm::RepairedArchive ? " (not in the repaired archive unless encrypted or of an unknown "
                                                      "method, which are copied as they stand)."
                                                    : " (saved under names marked \"(unverified)\", if at all)."));
    if (const std::string cut = SearchCutText::Sentence(summary); !cut.empty())
        Line("Searches: " + cut);
    // Encrypted entries are told three ways: a wrong password, copied unchecked, or left shut for
    // want of a password, each on its own line only when non-zero.
    if (summary.wrongPassword > 0)
        Line("Wrong password: encrypted entries the password given does not open: " +
             std::to_string(summary.wrongPassword) + "; nothing of them was decrypted.");
    if (summary.encryptedUnchecked > 0)
        Line("Encrypted, not checked: " + std::to_string(summary.encryptedUnchecked) +
             " (copied into the repaired archive as they stand, still encrypted; nothing checked their data).");
    if (summary.encryptedLocked > 0)
        Line("Encrypted: entries not opened, as no password was given: " + std::to_string(summary.encryptedLocked) +
             "; run again with their password to decrypt and check them.");
    // Without the end record nothing is said of the central directory's counts or missing names;
    // they are given only when the end was found.
    if (!summary.endFound) {
        Line("End of the archive: the end record and central directory were not found: the archive ends early: "
             "entries after the end of the data may be lost.");
    } else {
        Line("Central directory: names " + std::to_string(summary.centralNamed) + " entries, " +
             std::to_string(summary.centralRecovered) + " of them recovered verified.");
        if (!summary.missingNames.empty()) {
            Line("Missing: " + std::to_string(summary.missingNames.size()) +
                 " entries it names were not found in the data:");
            for (const std::string& name : summary.missingNames)
                Line("  " + name);
        }
    }
    if (!summary.partsRead.empty() || !summary.partsLost.empty()) {
        // The total is read plus lost: 2 read and 1 lost gives "read: 2 of 3: " and the list; with
        // none read the line ends at the count.
        Line("Parts of the split archive read: " + std::to_string(summary.partsRead.size()) + " of " +
             std::to_string(summary.partsRead.size() + summary.partsLost.size()) +
             (summary.partsRead.empty() ? "." : ": " + PartsReadText(summary.partsRead, summary.partsLost) + "."));
        for (const LostPart& part : summary.partsLost)
            Line("Part " + LostPartText(part) + ".");
    }
    if (!summary.lonePartLookedFor.empty())
        Line(LonePartText(summary.lonePartLookedFor));
    if (!summary.notReachedNames.empty()) {
        // The cause is worked out once and repeated after each name.
        const std::string why = "not reached: " + NotReachedCause(summary);
        Line("Not reached: " + std::to_string(summary.notReachedNames.size()) +
             " entries the central directory names lie beyond where the run stopped (not counted as missing):");
        for (const std::string& name : summary.notReachedNames)
            Line("  " + name + " | " + why);
    }
    for (const auto& [first, last] : summary.unreadable)
        Line("Unreadable: bytes " + Grouped(first) + "\u2013" + Grouped(last) + " (read as zeros).");
    if (otherSignatures > 0)
        Line("Signatures in the data that are not entry headers: " + std::to_string(otherSignatures) + ".");
    // An empty output path, as when nothing was written, prints "none".
    Line("Output: " + (summary.outputPath.empty() ? std::string("none") : summary.outputPath));
    if (summary.stopped)
        Line(m_mode == OutputForm::RepairedArchive
                 ? "Stopped: the run was stopped before the end; no repaired archive was written."
                 : "Stopped: the run was stopped before the end; the files saved before are kept, no partial file.");
    if (summary.failure != RecoverError::None)
        Line("Failed: " + summary.failureMessage);
}

} // namespace zr::recover
