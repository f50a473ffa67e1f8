// Numbers as the reports write them for people.
#pragma once

#include <cstdint>
#include <string>

namespace zr::recover {

// 1048576 as "1,048,576".
std::string Grouped(std::int64_t value);

} // namespace zr::recover
