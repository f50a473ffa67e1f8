// memchr finds each 'P'; the 4 bytes from it decide.
#include "format/SignatureSearch.h"

#include "format/Signatures.h"

#include <cstring>

namespace zr {

namespace {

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
        if (test(ReadLe32(p)))
            return p;
        ++p;
    }
    return nullptr;
}

} // namespace

const std::uint8_t* FindLocalHeaderSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end, [](std::uint32_t s) { return s == kLocalHeaderSignature; });
}

const std::uint8_t* FindHeaderOrDescriptorSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end,
                         [](std::uint32_t s) { return s == kLocalHeaderSignature || s == kDataDescriptorSignature; });
}

} // namespace zr
