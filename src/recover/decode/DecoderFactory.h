// Chooses the decoder for a compression method; none for methods without one here.
#pragma once

#include "recover/decode/Decoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zr::recover {

enum : std::uint16_t {
    kMethodStored = 0,
    kMethodDeflate = 8,
    kMethodDeflate64 = 9,
    kMethodBzip2 = 12,
    kMethodLzma = 14,
    kMethodZstd = 93,
    kMethodXz = 95,
};

bool HasDecoder(std::uint16_t method);

// knownSize: the expected decoded length, UINT64_MAX when unknown. Stored data needs it.
std::unique_ptr<Decoder> MakeDecoder(std::uint16_t method, std::uint64_t knownSize);

// A short name for the report: "deflate", "stored", ... or "method N".
std::string MethodName(std::uint16_t method);

} // namespace zr::recover
