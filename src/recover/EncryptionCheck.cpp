// The encryption flags of an archive's local headers, read without decoding anything.
#include "recover/EncryptionCheck.h"

#include "format/FileSource.h"
#include "format/LocalFileHeader.h"
#include "format/SignatureSearch.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kHighestMethod = 99; // AES entries name method 99
constexpr std::uint16_t kLongestName = 4096;

bool IsEncryptedEntry(const LocalFileHeader& header) {
    return (header.flags & kEncryptedFlag) != 0 && header.method <= kHighestMethod && header.nameLength > 0 &&
           header.nameLength <= kLongestName;
}

} // namespace

// Blocks overlap by a header's length less one, so that a header across a seam is read whole in the next block.
bool HoldsEncryptedEntries(const std::string& archivePath, const std::atomic<int>& running) {
    FileSource source;
    if (source.Open(archivePath) != FileOpenResult::Opened)
        return false;
    std::vector<std::uint8_t> block(kBlock);
    try {
        for (std::int64_t offset = 0; offset < source.Size() && running.load(std::memory_order_relaxed) != 0;) {
            const std::size_t got = source.ReadAt(offset, block.data(), block.size());
            const std::uint8_t* end = block.data() + got;
            for (const std::uint8_t* p = FindLocalHeaderSignature(block.data(), end);
                 p != nullptr && end - p >= static_cast<std::ptrdiff_t>(kLocalHeaderSize);
                 p = FindLocalHeaderSignature(p + 1, end)) {
                if (IsEncryptedEntry(
                        DecodeLocalFileHeader(std::span<const std::uint8_t, kLocalHeaderSize>(p, kLocalHeaderSize))))
                    return true;
            }
            if (got < block.size())
                return false;
            offset += static_cast<std::int64_t>(got - (kLocalHeaderSize - 1));
        }
    } catch (const SourceReadError&) {
        // An unreadable stretch: the run will say so; here it only means no password is asked for.
    }
    return false;
}

} // namespace zr::recover
