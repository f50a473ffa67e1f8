// Code page 437, the ZIP format's name encoding when an entry does not say UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zr::recover {

// Each byte as the UTF-8 form of its code page 437 character (bytes below 0x80 stay ASCII).
std::string Cp437ToUtf8(std::string_view bytes);

} // namespace zr::recover
