// Writing the repaired archive.
#include "recover/output/RepairDriver.h"

#include "format/ExtraField.h"
#include "recover/EntryPathMapper.h"
#include "recover/RecoverError.h"
#include "recover/UniqueName.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/HeaderExtra.h"
#include "recover/entry/LocalHeaderReader.h"

#include <algorithm>

namespace zr::recover {

namespace {

// Bit 3 of the general-purpose flags: the CRC and sizes follow the data in a descriptor.
constexpr std::uint16_t kDescriptorFlag = 0x0008;
// Data that is not kept in memory is read again and written in pieces of 1 MiB.
constexpr std::size_t kCopyPiece = 1 << 20;
// An entry's data up to this size is kept from its decoding for the copy; larger ones are read again.
constexpr std::uint64_t kKeptData = 16 << 20;

// Version needed for a verified entry, by method, in the ZIP tenths notation (21 is 2.1):
// Deflate64 21, bzip2 46, AES 51, LZMA, Zstandard and XZ 63, anything else 20.
std::uint16_t VersionFor(std::uint16_t method) {
    switch (method) {
    case kMethodDeflate64:
        return 21;
    case kMethodAes:
        return 51;
    case kMethodBzip2:
        return 46;
    case kMethodLzma:
    case kMethodZstd:
    case kMethodXz:
        return 63;
    default:
        return 20;
    }
}

} // namespace

// m_archive and m_central are declared before m_writer, so both files exist by the time the writer
// takes references to them.
RepairDriver::RepairDriver(ByteSource& source, ProgressMeter& meter, const DirectoryHandle& destination)
    : m_source(source), m_meter(meter), m_destination(destination),
      m_archive(destination.Fd(), "the repaired archive", OutputFile::kLargeBuffer),
      m_central(destination.Fd(), "the central directory"), m_writer(m_archive, m_central),
      m_copyBuffer(BufferFor(source, kCopyPiece)) {}

ZipEntryRecord RepairDriver::Record(const EntryHeader& header, const EntryOutcome& outcome) const {
    ZipEntryRecord record;
    record.name = header.name;
    record.extra = KeptExtraRecords(header.extra);
    record.method = header.fields.method;
    record.modTime = header.fields.modTime;
    record.modDate = header.fields.modDate;
    record.crc = outcome.crc;
    record.compressedSize = outcome.compressedSize;
    record.uncompressedSize = outcome.uncompressedSize;
    record.directory = header.NameEndsWithSeparator();
    // Traditional encryption checks its password against the time when bit 3 is set: keep bit and descriptor.
    record.descriptor = header.Encrypted() && header.HasDescriptorFlag();
    // Unless bit 3 is kept for the password check, it is cleared: the final sizes and CRC go into
    // the local header and no descriptor is written.
    record.flags = record.descriptor ? header.fields.flags : header.fields.flags & ~kDescriptorFlag;
    // For a verified entry the version is derived from its method. Otherwise the stated version's
    // low byte is kept, held within 20..63. For example, 0x031E (30) stays 30 and 0x0004 becomes
    // 20.
    if (outcome.status == EntryStatus::Verified)
        record.versionNeeded = VersionFor(header.fields.method);
    else
        record.versionNeeded = std::clamp<std::uint16_t>(header.fields.versionNeeded & 0xFF, 20, 63);
    return record;
}

bool RepairDriver::CopyData(const PreparedEntry& prepared, EntryOutcome& result) {
    const EntryOutcome& outcome = prepared.outcome;
    // A correction supplies the entry's repaired bytes, which take the place of what the archive
    // holds.
    if (outcome.correction) {
        m_writer.WriteData(outcome.correction->data);
        return true;
    }
    // Data kept from the decoding is written from memory, so the archive is not read a second
    // time.
    if (prepared.compressed) {
        prepared.compressed->Pieces(outcome.compressedSize,
                                    [this](std::span<const std::uint8_t> piece) { m_writer.WriteData(piece); });
        return true;
    }
    std::int64_t at = outcome.dataStart;
    std::uint64_t left = outcome.compressedSize;
    try {
        while (left > 0) {
            // The stop is checked before each piece, so it takes effect within one piece.
            // Returning false leaves the caller to drop the begun entry.
            if (!m_meter.Running()) {
                result.stopped = true;
                return false;
            }
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, m_copyBuffer.size()));
            const std::size_t got = m_source.ReadAt(at, m_copyBuffer.data(), want);
            // A short read counts as a read failure: the entry becomes Damaged with ReadError.
            if (got != want)
                throw SourceReadError("the archive ended early");
            m_writer.WriteData({m_copyBuffer.data(), got});
            at += static_cast<std::int64_t>(got);
            left -= got;
        }
    } catch (const SourceReadError&) {
        result.status = EntryStatus::Damaged;
        result.reason = EntryReason::ReadError;
        return false;
    }
    return true;
}

void RepairDriver::Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) {
    // The data is held in memory when its size is deferred or when its stated compressed size is
    // at most 16 MiB. kKeptData also caps what HeldBytes takes.
    if (header.SizesDeferred() || header.compressedSize <= kKeptData)
        prepared.compressed = std::make_unique<HeldBytes>(header.dataStart, kKeptData);
    prepared.outcome = measurer.Measure(header, nullptr, true, prepared.compressed.get());
    // Blocks are given back at once unless they hold the very bytes the copy needs.
    const EntryOutcome& outcome = prepared.outcome;
    // The held bytes are dropped when a correction brings its own data, when the extent is
    // unknown, or when they do not cover the whole compressed size. CopyData then reads from the
    // archive instead.
    if (prepared.compressed &&
        (outcome.correction || !outcome.extentKnown || !prepared.compressed->Holds(outcome.compressedSize)))
        prepared.compressed.reset();
}

EntryHandler::Result RepairDriver::Commit(const EntryHeader& header, int, PreparedEntry& prepared) {
    Result result = Write(header, prepared);
    // The kept bytes are freed whatever Write returned.
    prepared.compressed.reset();
    return result;
}

// The holder is the thing to repair: what lies inside it stays there.
EntryHandler::Result RepairDriver::Nested(const EntryHeader& header, int, PreparedEntry& prepared,
                                          const std::string& holder) {
    Result result;
    result.outcome = prepared.outcome;
    prepared.compressed.reset();
    // A stopped run or a false header returns the measured outcome unchanged, with no note.
    result.falseHeader = LocalHeaderReader::IsFalse(header, result.outcome);
    if (result.outcome.stopped || result.falseHeader)
        return result;
    result.outcome.status = EntryStatus::LeftOut;
    result.outcome.reason = EntryReason::InsideEntry;
    result.note = "inside the stored data of \"" + EntryPathMapper::DisplayName(holder, header.fields.flags) +
                  "\"; left out of the repaired archive";
    return result;
}

EntryHandler::Result RepairDriver::Write(const EntryHeader& header, PreparedEntry& prepared) {
    Result result;
    result.outcome = prepared.outcome;
    EntryOutcome& outcome = result.outcome;
    if (outcome.stopped)
        return result;
    result.falseHeader = LocalHeaderReader::IsFalse(header, outcome);
    if (result.falseHeader)
        return result;
    // This is checked before the Damaged status, so an entry without a stated CRC-32 always gets
    // this note.
    if (outcome.reason == EntryReason::NoChecksum) {
        // A CRC-32 made from the decoded data would let any tool pass whatever the damage left.
        result.note = "left out of the repaired archive, as nothing states the CRC-32 its data must have";
        return result;
    }
    if (outcome.status == EntryStatus::Damaged) {
        result.note = "left out of the repaired archive";
        return result;
    }
    // Without a known extent, the end of the data to copy is unknown. The measured reason moves
    // into the note, and the entry becomes LeftOut with ExtentUnknown.
    if (outcome.status == EntryStatus::NotVerified && !outcome.extentKnown) {
        result.note = ReasonText(outcome.reason);
        outcome.status = EntryStatus::LeftOut;
        outcome.reason = EntryReason::ExtentUnknown;
        return result;
    }
    // The header goes out before the data, carrying the outcome's CRC and sizes as final.
    m_writer.BeginEntry(Record(header, outcome));
    if (!CopyData(prepared, outcome)) {
        // Rewinds the archive to this entry's header, so nothing of it stays. A stop adds no note.
        m_writer.DropEntry();
        if (!outcome.stopped)
            result.note = "left out of the repaired archive";
        return result;
    }
    m_writer.EndEntry();
    result.written = EntryPathMapper::DecodeName(header.name, header.fields.flags);
    if (outcome.status == EntryStatus::NotVerified)
        result.note = "copied as it stands";
    result.covers = true;
    return result;
}

std::string RepairDriver::Finish(const std::string& name) {
    // With no entries written, nothing is completed or published.
    if (m_writer.EntryCount() == 0)
        return {};
    m_writer.Finish();
    // Numbering starts at the first candidate, the plain name.
    int n = 1;
    std::string taken = m_archive.PublishUnique(m_destination.Fd(), UniqueName(name), n);
    if (taken.empty())
        throw RecoverFailure(RecoverError::NoFreeName, name);
    return taken;
}

} // namespace zr::recover
