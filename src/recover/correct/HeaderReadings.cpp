// Candidate readings of a damaged local header, field by field.
#include "recover/correct/HeaderReadings.h"

#include "format/ExtraField.h"
#include "recover/EntryPathMapper.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/LocalHeaderReader.h"

#include <algorithm>
#include <cstdio>

namespace zr::recover {

namespace {

constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kUtf8Flag = 0x0800;
// The flags that change how an entry's data is read: encryption, sizes after the data, strong encryption. Copies
// that differ only in others (compression options, name encoding) decode alike, so trying the other copy is no use.
constexpr std::uint16_t kReadingFlags = 0x0001 | 0x0008 | 0x0040;

std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string FromCentral(const std::string& field, const std::string& local, const std::string& central) {
    return "the " + field + " in the local header (" + local + ") differs from the central directory's (" + central +
           "); the central directory's is taken: the data verifies by it";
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
        HeaderReading reading{header, FromCentral("flags field", Hex(header.fields.flags), Hex(central.flags))};
        reading.header.fields.flags = central.flags;
        // A plain entry that reads as encrypted is tried first: as read, it would ask for a password.
        const bool clearsEncryption = header.Encrypted() && (central.flags & kEncryptedFlag) == 0;
        readings.insert(clearsEncryption ? readings.begin() : readings.end(), std::move(reading));
    }
    if (central.method != header.fields.method) {
        HeaderReading reading{
            header, FromCentral("method", std::to_string(header.fields.method), std::to_string(central.method))};
        reading.header.fields.method = central.method;
        readings.push_back(std::move(reading));
    }
    // Sizes left to a descriptor are zero in the header, not damaged.
    const bool sizesStated = !header.SizesDeferred();
    if (sizesStated && central.compressedSize != header.compressedSize && central.compressedSize <= available) {
        HeaderReading reading{header, FromCentral("compressed size", std::to_string(header.compressedSize),
                                                  std::to_string(central.compressedSize))};
        SetCompressedSize(reading.header, central.compressedSize);
        readings.push_back(std::move(reading));
    }
    if ((sizesStated || header.uncompressedSize != 0) && central.uncompressedSize != header.uncompressedSize) {
        HeaderReading reading{header, FromCentral("uncompressed size", std::to_string(header.uncompressedSize),
                                                  std::to_string(central.uncompressedSize))};
        SetUncompressedSize(reading.header, central.uncompressedSize);
        readings.push_back(std::move(reading));
    }
    if (central.name.size() != header.fields.nameLength) {
        const auto length = static_cast<std::uint16_t>(central.name.size());
        if (auto other = WithLengths(header, source, length, header.fields.extraLength))
            readings.push_back({std::move(*other), FromCentral("name length", std::to_string(header.fields.nameLength),
                                                               std::to_string(length))});
    }
}

void AddLocalReadings(const EntryHeader& header, ByteSource& source, std::vector<HeaderReading>& readings) {
    if (header.Encrypted() && !header.central) {
        HeaderReading reading{header, "the encryption flag is set, but the data decodes as plain to the stated "
                                      "CRC-32: likely a flipped bit in the flags"};
        reading.header.fields.flags &= static_cast<std::uint16_t>(~kEncryptedFlag);
        readings.insert(readings.begin(), std::move(reading));
    }
    // Stored data is as long as what it holds: of two sizes that differ, one is damaged.
    if (header.fields.method == kMethodStored && !header.Encrypted() && !header.SizesDeferred() &&
        header.compressedSize != header.uncompressedSize) {
        HeaderReading bySize{header, "the compressed size of stored data (" + std::to_string(header.compressedSize) +
                                         ") differs from its size (" + std::to_string(header.uncompressedSize) +
                                         "); the size is taken: the data verifies by it"};
        SetCompressedSize(bySize.header, header.uncompressedSize);
        readings.push_back(std::move(bySize));
        HeaderReading byCompressed{header, "the size of stored data (" + std::to_string(header.uncompressedSize) +
                                               ") differs from its compressed size (" +
                                               std::to_string(header.compressedSize) +
                                               "); the compressed size is taken: the data verifies by it"};
        SetUncompressedSize(byCompressed.header, header.compressedSize);
        readings.push_back(std::move(byCompressed));
    }
    // An extra area that is no chain of records: its length likely has a flipped bit, so the data starts elsewhere.
    if (!WellFormedExtra(header.extra)) {
        for (int bit = 0; bit < 16; ++bit) {
            const auto length = static_cast<std::uint16_t>(header.fields.extraLength ^ (1u << bit));
            auto other = WithLengths(header, source, header.fields.nameLength, length);
            if (other && WellFormedExtra(other->extra))
                readings.push_back({std::move(*other), "the extra field length in the local header (" +
                                                           std::to_string(header.fields.extraLength) +
                                                           ") has a flipped bit; " + std::to_string(length) +
                                                           " is taken: the data verifies by it"});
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

std::string HeaderReadings::SizeNote(const EntryHeader& header, const EntryOutcome& outcome) {
    if (!header.central || header.SizesDeferred() || outcome.status != EntryStatus::Verified)
        return {};
    const auto differs = [](const char* field, std::uint64_t local, std::uint64_t data, std::uint64_t central) {
        return local != data && central == data
                   ? std::string("the ") + field + " in the local header (" + std::to_string(local) +
                         ") differs from the data's (" + std::to_string(data) + "), which the central directory states"
                   : std::string();
    };
    std::string note = differs("uncompressed size", header.uncompressedSize, outcome.uncompressedSize,
                               header.central->uncompressedSize);
    const std::string compressed =
        differs("compressed size", header.compressedSize, outcome.compressedSize, header.central->compressedSize);
    if (!compressed.empty())
        note += (note.empty() ? "" : "; ") + compressed;
    return note;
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
    HeaderReading reading{header, "the name in the local header (\"" +
                                      EntryPathMapper::DisplayName(header.name, header.fields.flags) +
                                      "\") differs from the central directory's; the central directory's is taken"};
    reading.note += localRank < centralRank ? ": the local one is no valid name"
                                            : ", which agrees with the data in CRC-32, sizes and method, and in "
                                              "folder and extension with the other entries";
    reading.header.name = central.name;
    return reading;
}

std::string HeaderReadings::KeptNameNote(const EntryHeader& header, const EntryOutcome& outcome) {
    if (!header.central || header.central->name == header.name || outcome.status != EntryStatus::Verified)
        return {};
    return "the central directory names it \"" +
           EntryPathMapper::DisplayName(header.central->name, header.central->flags) +
           "\"; the local header's name is kept";
}

} // namespace zr::recover
