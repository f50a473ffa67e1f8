// memchr finds each 'P'; the next three bytes decide.
#include "format/SignatureSearch.h"

#include "format/Signatures.h"

#include <array>
#include <cstring>

namespace zr {

namespace {

// Whether the 3 bytes after p's 'P' are the rest of the signature; byte by byte, as most tests end at the first.
bool RestMatches(const std::uint8_t* p, std::uint32_t signature) {
    const std::array<std::uint8_t, 4> bytes = SignatureBytes(signature);
    return p[1] == bytes[1] && p[2] == bytes[2] && p[3] == bytes[3];
}

template <typename Test>
const std::uint8_t* FindSignature(const std::uint8_t* begin, const std::uint8_t* end, Test test) {
    if (end - begin < 4)
        return nullptr;
    const std::uint8_t* last = end - 4;
    const std::uint8_t* p = begin;
    while (p <= last) {
        p = static_cast<const std::uint8_t*>(
            std::memchr(p, kSignatureFirstByte, static_cast<std::size_t>(last - p) + 1));
        if (!p)
            return nullptr;
        if (test(p))
            return p;
        ++p;
    }
    return nullptr;
}

} // namespace

const std::uint8_t* FindLocalHeaderSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end, [](const std::uint8_t* p) { return RestMatches(p, kLocalHeaderSignature); });
}

const std::uint8_t* FindHeaderOrDescriptorSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end, [](const std::uint8_t* p) {
        return RestMatches(p, kLocalHeaderSignature) || RestMatches(p, kDataDescriptorSignature);
    });
}

} // namespace zr
