// Pairs kept are at most two: more than two CR LF pairs of its own are unlikely in encrypted data of the sizes
// searched, and the choices grow with the square of the pairs.
#include "recover/correct/EncryptedTransferUndo.h"

#include "recover/correct/EncryptedDataCheck.h"

namespace zr::recover {

namespace {

constexpr std::size_t kMaxKept = 2;

// The span without the CR of each pair but those kept (positions of pairs, in order).
std::vector<std::uint8_t> Without(std::span<const std::uint8_t> span, const std::vector<std::size_t>& pairs,
                                  std::size_t keptA, std::size_t keptB) {
    std::vector<std::uint8_t> data;
    data.reserve(span.size());
    std::size_t next = 0;
    for (std::size_t at = 0; at < span.size(); ++at) {
        if (next < pairs.size() && pairs[next] == at) {
            const bool kept = next == keptA || next == keptB;
            ++next;
            if (!kept)
                continue;
        }
        data.push_back(span[at]);
    }
    return data;
}

} // namespace

std::optional<std::vector<std::uint8_t>>
EncryptedTransferUndo::Undo(const EntryHeader& header, const Password& password, std::span<const std::uint8_t> span,
                            std::uint64_t length, std::optional<std::uint32_t> crc, std::uint64_t size) {
    std::vector<std::size_t> pairs;
    for (std::size_t at = 0; at + 1 < span.size(); ++at)
        if (span[at] == '\r' && span[at + 1] == '\n')
            pairs.push_back(at);
    if (span.size() <= length || span.size() - length > pairs.size())
        return std::nullopt;
    const std::size_t kept = pairs.size() - static_cast<std::size_t>(span.size() - length);
    if (kept > kMaxKept)
        return std::nullopt;
    const std::size_t none = pairs.size();
    const auto check = [&](std::size_t a, std::size_t b) -> std::optional<std::vector<std::uint8_t>> {
        if (!m_budget.Spend())
            return std::nullopt;
        std::vector<std::uint8_t> data = Without(span, pairs, a, b);
        if (EncryptedDataCheck::Verifies(header, password, data, crc, size))
            return data;
        return std::nullopt;
    };
    if (kept == 0)
        return check(none, none);
    for (std::size_t a = 0; a < pairs.size() && !m_budget.BoundHit() && !m_budget.Stopped(); ++a) {
        if (kept == 1) {
            if (auto data = check(a, none))
                return data;
            continue;
        }
        for (std::size_t b = a + 1; b < pairs.size() && !m_budget.BoundHit() && !m_budget.Stopped(); ++b)
            if (auto data = check(a, b))
                return data;
    }
    return std::nullopt;
}

} // namespace zr::recover
