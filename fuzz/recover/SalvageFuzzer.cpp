// Fuzzes the salvage after damage: the search for a block to resume at and the decoder with unknown history, over
// the fuzzer's bytes as an entry's data. The first two bytes choose where decoding failed, or that it ran astray (the
// lowest bit). Besides the sanitizers' checks: the parts and their unknown ranges lie in order inside what was written.
#include "format/MemorySource.h"
#include "recover/salvage/DeflateSalvage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace zr::recover;

class CountingSink : public DecodedSink {
public:
    void Write(std::span<const std::uint8_t> bytes) override { size += bytes.size(); }
    void Restart() override { size = 0; }
    std::uint64_t size = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    zr::MemorySource source(bytes);
    const unsigned choice = data[0] >> 1 | unsigned{data[1]} << 7;
    const std::int64_t failedAt =
        (data[0] & 1) != 0 || bytes.empty() ? -1 : static_cast<std::int64_t>(choice % bytes.size());
    CountingSink sink;
    const std::uint64_t before = 7; // bytes decoded before the damage
    sink.size = before;
    SearchAllowance searches(SearchLimits::TrialsOnly(SearchLimits::kEntryTrials, 20000));
    DeflateSalvage salvage(
        source, [] { return true; }, &searches);
    const auto salvaged = salvage.Salvage(0, failedAt, sink, before);
    if (!salvaged)
        return 0;
    std::uint64_t next = before;
    for (const SalvagedPart& part : salvaged->parts) {
        if (part.first != next || part.last < part.first)
            std::abort();
        std::uint64_t unknownFrom = part.first;
        for (const auto& [first, last] : part.unknown) {
            if (first < unknownFrom || last < first || last > part.last)
                std::abort();
            unknownFrom = last + 2; // ranges are merged: a gap of one known byte at least
        }
        next = part.last + 1;
    }
    if (next != sink.size)
        std::abort();
    return 0;
}
