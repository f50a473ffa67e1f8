// The bound a correction search ended at without a correction, for the report.
#pragma once

#include <chrono>
#include <cstdint>

namespace zr::recover {

struct SearchBound {
    std::chrono::milliseconds time{0};
    std::uint64_t trials = 0;
};

} // namespace zr::recover
