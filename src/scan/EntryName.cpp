// The entry-name text rule: no code page and no UTF-8 decoding, whatever the header's flags say.
#include "scan/EntryName.h"

namespace zr {

std::u16string WidenEntryName(const std::uint8_t* p, std::size_t count) {
    std::u16string name;
    name.reserve(count);
    for (std::size_t i = 0; i < count && p[i] != 0; ++i)
        name.push_back(static_cast<char16_t>(p[i]));
    return name;
}

} // namespace zr
