// Digits in groups of three.
#include "recover/NumberText.h"

namespace zr::recover {

std::string Grouped(std::int64_t value) {
    const std::string digits = std::to_string(value);
    // The minus sign is kept out of the grouping.
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    std::string grouped = digits.substr(0, sign);
    for (std::size_t at = sign; at < digits.size(); ++at) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // -1234567 gives -1,234,567.
        if (at > sign && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

} // namespace zr::recover
