// Local header reading: 30 fixed bytes, then at most 64 KiB of name and 64 KiB of extra area; usual names and
// extras come with the fixed part in one read.
#include "recover/entry/LocalHeaderReader.h"

#include "format/ByteCursor.h"
#include "format/LocalFileHeader.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/HeaderExtra.h"

#include <algorithm>
#include <array>
#include <bit>

namespace zr::recover {

namespace {

// Bytes read with the fixed part, enough for most names and extra areas.
constexpr std::size_t kFirstRead = 512;

// Bits the format leaves unused or reserved; a chance match in data usually has some of them set.
constexpr std::uint16_t kReservedFlags = 0xD780;

bool KnownMethod(std::uint16_t method) {
    return HasDecoder(method) || (method >= 1 && method <= 10) || method == 18 || method == 19 ||
           (method >= 96 && method <= 99);
}

// Keeps what the file holds when it ends early: a cut-off name still names the entry in the report.
bool ReadExactly(ByteSource& source, std::int64_t offset, std::string& out, std::size_t count) {
    out.resize(count);
    const std::size_t got = source.ReadAt(offset, reinterpret_cast<std::uint8_t*>(out.data()), count);
    out.resize(got);
    return got == count;
}

// The data start and the sizes a ZIP64 record gives, once the name and extra area are read.
void TakeVariableFields(EntryHeader& out) {
    out.dataStart =
        out.offset + static_cast<std::int64_t>(kLocalHeaderSize) + out.fields.nameLength + out.fields.extraLength;
    out.compressedSize = out.fields.compressedSize;
    out.uncompressedSize = out.fields.uncompressedSize;
    out.zip64 = false;
    const bool uMarked = out.fields.uncompressedSize == kZip64SizeMarker;
    const bool cMarked = out.fields.compressedSize == kZip64SizeMarker;
    if (uMarked || cMarked) {
        const Zip64Sizes sizes = FindZip64Sizes(out.extra, uMarked, cMarked);
        if (sizes.uncompressed)
            out.uncompressedSize = *sizes.uncompressed;
        if (sizes.compressed)
            out.compressedSize = *sizes.compressed;
        out.zip64 = sizes.uncompressed || sizes.compressed;
    }
}

} // namespace

HeaderRead LocalHeaderReader::Read(std::int64_t offset, EntryHeader& out, bool flippedSignature) {
    out = EntryHeader{};
    out.offset = offset;
    std::array<std::uint8_t, kFirstRead> fixed{};
    const std::size_t read = m_source.ReadAt(offset, fixed.data(), fixed.size());
    const std::size_t got = std::min(read, kLocalHeaderSize);
    if (got < 4) {
        // The file ends inside the signature: cut off if what is there begins like one.
        constexpr std::array<std::uint8_t, 4> kSignature = SignatureBytes(kLocalHeaderSignature);
        return got > 0 &&
                       std::equal(fixed.begin(), fixed.begin() + static_cast<std::ptrdiff_t>(got), kSignature.begin())
                   ? HeaderRead::CutOff
                   : HeaderRead::NoSignature;
    }
    // The fields past the end of the file read as zero.
    const LocalFileHeader fields = DecodeLocalFileHeader(std::span(fixed).first<kLocalHeaderSize>());
    if (fields.signature != kLocalHeaderSignature) {
        if (!flippedSignature || std::popcount(fields.signature ^ kLocalHeaderSignature) != 1)
            return HeaderRead::NoSignature;
        out.readAs.push_back({.kind = CorrectionKind::SignatureFlipped});
    }
    out.fields = fields;
    out.compressedSize = out.fields.compressedSize;
    out.uncompressedSize = out.fields.uncompressedSize;
    if (got < kLocalHeaderSize)
        return HeaderRead::CutOff;
    ByteCursor in{std::span(fixed).first(read)};
    in.Skip(kLocalHeaderSize);
    const std::span<const std::uint8_t> name = in.Bytes(out.fields.nameLength);
    const std::span<const std::uint8_t> extra = in.Bytes(out.fields.extraLength);
    if (in.Ok()) {
        out.name.assign(name.begin(), name.end());
        out.extra.assign(extra.begin(), extra.end());
        TakeVariableFields(out);
        return HeaderRead::Ok;
    }
    return ReadNameAndExtra(out) ? HeaderRead::Ok : HeaderRead::CutOff;
}

bool LocalHeaderReader::ReadNameAndExtra(EntryHeader& out) {
    const std::int64_t nameAt = out.offset + static_cast<std::int64_t>(kLocalHeaderSize);
    if (!ReadExactly(m_source, nameAt, out.name, out.fields.nameLength) ||
        !ReadExactly(m_source, nameAt + out.fields.nameLength, out.extra, out.fields.extraLength))
        return false;
    TakeVariableFields(out);
    return true;
}

bool LocalHeaderReader::IsPlausible(const EntryHeader& header) {
    const std::uint16_t version = header.fields.versionNeeded;
    if ((version & 0xFF) > 63 || (version >> 8) > 20)
        return false;
    if (KnownMethod(header.fields.method))
        return true;
    return (header.fields.flags & kReservedFlags) == 0 && header.fields.nameLength > 0;
}

bool LocalHeaderReader::IsFalse(const EntryHeader& header, const EntryOutcome& outcome) {
    if (outcome.status == EntryStatus::Verified && outcome.uncompressedSize > 0)
        return false;
    if (header.name.empty() || !KnownMethod(header.fields.method))
        return true;
    if (std::any_of(header.name.begin(), header.name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return true;
    return header.fields.method == kMethodStored && !header.Encrypted() &&
           header.compressedSize != header.uncompressedSize;
}

} // namespace zr::recover
