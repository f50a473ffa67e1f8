// Candidate readings of a damaged local header, field by field.
#include "recover/correct/HeaderReadings.h"

#include "format/ExtraField.h"
#include "recover/EntryPathMapper.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/LocalHeaderReader.h"

#include <algorithm>

namespace zr::recover {

namespace {

constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kUtf8Flag = 0x0800;
// The flags that change how an entry's data is read: encryption, sizes after the data, strong encryption. Copies
// that differ only in others (compression options, name encoding) decode alike, so trying the other copy is no use.
constexpr std::uint16_t kReadingFlags = 0x0001 | 0x0008 | 0x0040;

Correction FromCentral(HeaderField field, std::uint64_t local, std::uint64_t central) {
    return {.kind = CorrectionKind::FieldFromCentral,
            .copy = RecordCopy::CentralDirectory,
            .field = field,
            .stated = local,
            .taken = central};
}

bool ValidUtf8(const std::string& name) {
    std::size_t i = 0;
    while (i < name.size()) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t length = c < 0x80             ? 1
                                   : (c & 0xE0) == 0xC0 ? 2
                                   : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0 ? 4
                                                        : 0;
        if (length == 0 || (length == 2 && c < 0xC2) || i + length > name.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// 0: cannot be a stored name (empty, control bytes, broken UTF-8 where the flag says UTF-8); 1: bytes that are no
// UTF-8, legal in the old code page but where a flipped top bit usually shows; 2: a sound name.
int NameRank(const std::string& name, std::uint16_t flags) {
    if (name.empty() ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return 0;
    if (ValidUtf8(name))
        return 2;
    return (flags & kUtf8Flag) != 0 ? 0 : 1;
}

bool WellFormedExtra(const std::string& extra) {
    std::size_t used = 0;
    ForEachExtraRecord(std::span(reinterpret_cast<const std::uint8_t*>(extra.data()), extra.size()),
                       [&used](const ExtraRecord& record) {
                           used += 4 + record.data.size();
                           return true;
                       });
    return used == extra.size();
}

// The header read again with other name and extra lengths; none when the file ends inside them.
std::optional<EntryHeader> WithLengths(const EntryHeader& header, ByteSource& source, std::uint16_t nameLength,
                                       std::uint16_t extraLength) {
    EntryHeader other = header;
    other.fields.nameLength = nameLength;
    other.fields.extraLength = extraLength;
    if (!LocalHeaderReader(source).ReadNameAndExtra(other))
        return std::nullopt;
    return other;
}

void SetCompressedSize(EntryHeader& header, std::uint64_t size) {
    header.compressedSize = size;
    if (!header.zip64)
        header.fields.compressedSize = static_cast<std::uint32_t>(size);
}

void SetUncompressedSize(EntryHeader& header, std::uint64_t size) {
    header.uncompressedSize = size;
    if (!header.zip64)
        header.fields.uncompressedSize = static_cast<std::uint32_t>(size);
}

void AddCentralReadings(const EntryHeader& header, ByteSource& source, std::vector<HeaderReading>& readings) {
    const CentralEntry& central = *header.central;
    const std::uint64_t available =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, source.Size() - header.dataStart));
    if (((central.flags ^ header.fields.flags) & kReadingFlags) != 0) {
        HeaderReading reading{header, FromCentral(HeaderField::Flags, header.fields.flags, central.flags)};
        reading.header.fields.flags = central.flags;
        // A plain entry that reads as encrypted is tried first: as read, it would ask for a password.
        const bool clearsEncryption = header.Encrypted() && (central.flags & kEncryptedFlag) == 0;
        readings.insert(clearsEncryption ? readings.begin() : readings.end(), std::move(reading));
    }
    if (central.method != header.fields.method) {
        HeaderReading reading{header, FromCentral(HeaderField::Method, header.fields.method, central.method)};
        reading.header.fields.method = central.method;
        readings.push_back(std::move(reading));
    }
    // Sizes left to a descriptor are zero in the header, not damaged.
    const bool sizesStated = !header.SizesDeferred();
    if (sizesStated && central.compressedSize != header.compressedSize && central.compressedSize <= available) {
        HeaderReading reading{header,
                              FromCentral(HeaderField::CompressedSize, header.compressedSize, central.compressedSize)};
        SetCompressedSize(reading.header, central.compressedSize);
        readings.push_back(std::move(reading));
    }
    if ((sizesStated || header.uncompressedSize != 0) && central.uncompressedSize != header.uncompressedSize) {
        HeaderReading reading{
            header, FromCentral(HeaderField::UncompressedSize, header.uncompressedSize, central.uncompressedSize)};
        SetUncompressedSize(reading.header, central.uncompressedSize);
        readings.push_back(std::move(reading));
    }
    if (central.name.size() != header.fields.nameLength) {
        const auto length = static_cast<std::uint16_t>(central.name.size());
        if (auto other = WithLengths(header, source, length, header.fields.extraLength))
            readings.push_back(
                {std::move(*other), FromCentral(HeaderField::NameLength, header.fields.nameLength, length)});
    }
}

void AddLocalReadings(const EntryHeader& header, ByteSource& source, std::vector<HeaderReading>& readings) {
    if (header.Encrypted() && !header.central) {
        HeaderReading reading{header, {.kind = CorrectionKind::EncryptionCleared, .field = HeaderField::Flags}};
        reading.header.fields.flags &= static_cast<std::uint16_t>(~kEncryptedFlag);
        readings.insert(readings.begin(), std::move(reading));
    }
    // Stored data is as long as what it holds: of two sizes that differ, one is damaged.
    if (header.fields.method == kMethodStored && !header.Encrypted() && !header.SizesDeferred() &&
        header.compressedSize != header.uncompressedSize) {
        HeaderReading bySize{header,
                             {.kind = CorrectionKind::StoredSizeTaken,
                              .field = HeaderField::CompressedSize,
                              .stated = header.compressedSize,
                              .taken = header.uncompressedSize}};
        SetCompressedSize(bySize.header, header.uncompressedSize);
        readings.push_back(std::move(bySize));
        HeaderReading byCompressed{header,
                                   {.kind = CorrectionKind::StoredSizeTaken,
                                    .field = HeaderField::UncompressedSize,
                                    .stated = header.uncompressedSize,
                                    .taken = header.compressedSize}};
        SetUncompressedSize(byCompressed.header, header.compressedSize);
        readings.push_back(std::move(byCompressed));
    }
    // An extra area that is no chain of records: its length likely has a flipped bit, so the data starts elsewhere.
    if (!WellFormedExtra(header.extra)) {
        for (int bit = 0; bit < 16; ++bit) {
            const auto length = static_cast<std::uint16_t>(header.fields.extraLength ^ (1u << bit));
            auto other = WithLengths(header, source, header.fields.nameLength, length);
            if (other && WellFormedExtra(other->extra))
                readings.push_back({std::move(*other),
                                    {.kind = CorrectionKind::ExtraLengthFlipped,
                                     .field = HeaderField::ExtraLength,
                                     .stated = header.fields.extraLength,
                                     .taken = length}});
        }
    }
}

} // namespace

std::vector<HeaderReading> HeaderReadings::Of(const EntryHeader& header, ByteSource& source) {
    std::vector<HeaderReading> readings;
    if (header.central)
        AddCentralReadings(header, source, readings);
    AddLocalReadings(header, source, readings);
    return readings;
}

std::vector<Correction> HeaderReadings::SizeNotes(const EntryHeader& header, const EntryOutcome& outcome) {
    std::vector<Correction> notes;
    if (!header.central || header.SizesDeferred() || outcome.status != EntryStatus::Verified)
        return notes;
    const auto differs = [&notes](HeaderField field, std::uint64_t local, std::uint64_t data, std::uint64_t central) {
        if (local != data && central == data)
            notes.push_back({.kind = CorrectionKind::SizeFromData,
                             .copy = RecordCopy::CentralDirectory,
                             .field = field,
                             .stated = local,
                             .taken = data});
    };
    differs(HeaderField::UncompressedSize, header.uncompressedSize, outcome.uncompressedSize,
            header.central->uncompressedSize);
    differs(HeaderField::CompressedSize, header.compressedSize, outcome.compressedSize, header.central->compressedSize);
    return notes;
}

std::optional<HeaderReading> HeaderReadings::NameFromCentral(const EntryHeader& header, const EntryOutcome& outcome,
                                                             const CentralDirectory& directory) {
    if (!header.central || header.central->name == header.name || outcome.status != EntryStatus::Verified)
        return std::nullopt;
    const CentralEntry& central = *header.central;
    const int localRank = NameRank(header.name, header.fields.flags);
    const int centralRank = NameRank(central.name, central.flags);
    const bool agrees = central.crc == outcome.crc && central.uncompressedSize == outcome.uncompressedSize &&
                        central.compressedSize == outcome.compressedSize && central.method == header.fields.method;
    // Of two sound names, a flipped bit keeps the length; a length that differs is a damaged length field.
    const bool tie = centralRank == localRank && agrees && central.name.size() == header.name.size() &&
                     directory.NameSupport(central.name, central) >= directory.NameSupport(header.name, central);
    if (centralRank == 0 || centralRank < localRank || (centralRank == localRank && !tie))
        return std::nullopt;
    // Confirmed when both names are valid: the central directory's agrees with the data and with the other entries.
    HeaderReading reading{header,
                          {.kind = CorrectionKind::NameFromCentral,
                           .confirmedBy = localRank < centralRank ? RecordCopy::None : RecordCopy::CentralDirectory,
                           .name = EntryPathMapper::DisplayName(header.name, header.fields.flags)}};
    reading.header.name = central.name;
    return reading;
}

std::optional<Correction> HeaderReadings::KeptNameNote(const EntryHeader& header, const EntryOutcome& outcome) {
    if (!header.central || header.central->name == header.name || outcome.status != EntryStatus::Verified)
        return std::nullopt;
    return Correction{.kind = CorrectionKind::NameKept,
                      .copy = RecordCopy::CentralDirectory,
                      .name = EntryPathMapper::DisplayName(header.central->name, header.central->flags)};
}

} // namespace zr::recover
