// The decoders by method number, and the methods' names.
#include "recover/decode/DecoderFactory.h"

#include "recover/decode/Bzip2Decoder.h"
#include "recover/decode/InflateDecoder.h"
#include "recover/decode/LzmaDecoder.h"
#include "recover/decode/StoredDecoder.h"
#include "recover/decode/XzDecoder.h"
#include "recover/decode/ZstdDecoder.h"
#include "recover/decode/deflate/Deflate64Decoder.h"

#include <string>

namespace zr::recover {

// The set of methods here must match the cases MakeDecoder builds. Otherwise a method accepted
// here would get a null decoder.
bool HasDecoder(std::uint16_t method) {
    switch (method) {
    case kMethodStored:
    case kMethodDeflate:
    case kMethodDeflate64:
    case kMethodBzip2:
    case kMethodLzma:
    case kMethodZstd:
    case kMethodXz:
        return true;
    default:
        return false;
    }
}

// Only stored, LZMA and Zstandard take knownSize. Stored ends after exactly that many bytes, and
// LZMA uses it to bound its dictionary and as the size of a stream with no end marker.
std::unique_ptr<Decoder> MakeDecoder(std::uint16_t method, std::uint64_t knownSize) {
    switch (method) {
    case kMethodStored:
        return std::make_unique<StoredDecoder>(knownSize);
    case kMethodDeflate:
        return std::make_unique<InflateDecoder>();
    case kMethodDeflate64:
        return std::make_unique<Deflate64Decoder>();
    case kMethodBzip2:
        return std::make_unique<Bzip2Decoder>();
    case kMethodLzma:
        return std::make_unique<LzmaDecoder>(knownSize);
    case kMethodZstd:
        return std::make_unique<ZstdDecoder>(knownSize);
    case kMethodXz:
        return std::make_unique<XzDecoder>();
    default:
        // Unknown methods, including 99, get null here and false from HasDecoder.
        return nullptr;
    }
}

std::string MethodName(std::uint16_t method) {
    switch (method) {
    case kMethodStored:
        return "stored";
    case kMethodDeflate:
        return "deflate";
    case kMethodDeflate64:
        return "deflate64";
    case kMethodBzip2:
        return "bzip2";
    case kMethodLzma:
        return "LZMA";
    case kMethodZstd:
        return "Zstandard";
    case kMethodXz:
        return "XZ";
    // 99 has a name for the report but no decoder.
    case 99:
        return "AES";
    default:
        // For example, method 6 gives "method 6".
        return "method " + std::to_string(method);
    }
}

} // namespace zr::recover
