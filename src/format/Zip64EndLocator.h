// The ZIP64 end of central directory locator, right before the end record: where the ZIP64 end record lies.
#pragma once

#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr std::size_t kZip64EndLocatorSize = 20;

struct Zip64EndLocator {
    std::uint32_t recordDisk = 0; // the part of a split archive the ZIP64 end record is on
    std::uint64_t recordOffset = 0;
    std::uint32_t totalDisks = 0;
};

// Decodes the bytes at the start of bytes; none when they are fewer or do not begin with the signature.
std::optional<Zip64EndLocator> DecodeZip64EndLocator(std::span<const std::uint8_t> bytes);

} // namespace zr
