// Fuzzes the Standard scan against its literal model; the input can be placed where the chunk search turns.
#include "ScanRuns.h"

#include "format/ByteSource.h"

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kMiB = 1048576;

// Where the input's bytes begin in the scanned file: at 0, or near a chunk turn (with zeros in front).
constexpr std::size_t kStarts[] = {1048546, 1048576, 2 * 1048516 + 30, 1048516, 2097152 - 100};
// How the file ends after the input: nothing more, some zeros, or exactly at a chunk multiple and near it.
constexpr std::size_t kEnds[] = {0, 100, 2 * kMiB, 2 * kMiB - 30, 2 * kMiB - 61, kMiB + 1};

// The input's bytes with zeros in front of them and behind them, without holding the zeros.
class PaddedSource : public zr::ByteSource {
public:
    PaddedSource(const std::uint8_t* data, std::size_t size, std::size_t start, std::size_t total)
        : m_data(data), m_size(size), m_start(start), m_total(std::max(total, start + size)) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(m_total); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        const auto at = static_cast<std::size_t>(offset);
        if (offset < 0 || at >= m_total)
            return 0;
        const std::size_t n = std::min(count, m_total - at);
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::memset(out, 0, n);
        const std::size_t from = std::max(at, m_start);
        const std::size_t to = std::min(at + n, m_start + m_size);
        if (from < to)
            std::memcpy(out + (from - at), m_data + (from - m_start), to - from);
        return n;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_start;
    std::size_t m_total;
};

// Input: a mode byte; in placed mode two bytes choosing the start (a turn minus 0..255) and one the end.
PaddedSource Layout(const std::uint8_t* data, std::size_t size, std::size_t& tailBlock) {
    // Small tail blocks for small files; placed inputs have tails of up to 1 MiB, where small blocks cost too much.
    tailBlock = 4 + (data[0] >> 2) * 3;
    if ((data[0] & 3) != 3 || size < 4)
        return PaddedSource(data + 1, size - 1, 0, 0);
    tailBlock = 1000 + (data[0] >> 2) * 97;
    const std::size_t start = kStarts[data[1] % std::size(kStarts)] - data[2];
    const std::size_t payload = std::min<std::size_t>(size - 4, 64 * 1024);
    const std::size_t end = kEnds[data[3] % std::size(kEnds)];
    const std::size_t total = end > start + payload ? end : start + payload + end % 1024;
    return PaddedSource(data + 4, payload, start, total);
}

void Check(const std::string& difference, const char* what) {
    if (difference.empty())
        return;
    std::fprintf(stderr, "%s differs from the literal model: %s\n", what, difference.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::size_t tailBlock = 0;
    PaddedSource source = Layout(data, size, tailBlock);
    const zr::test::StandardRun reference = zr::test::RunReferenceStandard(source);
    Check(zr::test::CompareStandard(zr::test::RunStandard(source), reference), "Standard scan");
    Check(zr::test::CompareStandard(zr::test::RunStandard(source, tailBlock), reference),
          "Standard scan with a small tail block");
    return 0;
}
