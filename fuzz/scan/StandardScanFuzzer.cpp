// Fuzzes the Standard scan against its literal model; the input can be placed where the chunk search turns.
#include "ScanRuns.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kMiB = 1048576;

// Where the input's bytes begin in the scanned file: at 0, or near a chunk turn (with zeros in front).
constexpr std::size_t kStarts[] = {1048546, 1048576, 2 * 1048516 + 30, 1048516, 2097152 - 100};
// How the file ends after the input: nothing more, some zeros, or exactly at a chunk multiple and near it.
constexpr std::size_t kEnds[] = {0, 100, 2 * kMiB, 2 * kMiB - 30, 2 * kMiB - 61, kMiB + 1};

// Input: a mode byte; in placed mode two bytes choosing the start (a turn minus 0..255) and one the end.
std::vector<std::uint8_t> Layout(const std::uint8_t* data, std::size_t size, std::size_t& tailBlock) {
    tailBlock = 4 + (data[0] >> 2) * 7;
    if ((data[0] & 3) != 3 || size < 4)
        return {data + 1, data + size};
    const std::size_t start = kStarts[data[1] % std::size(kStarts)] - data[2];
    const std::size_t payload = std::min<std::size_t>(size - 4, 64 * 1024);
    std::vector<std::uint8_t> bytes(start, 0);
    bytes.insert(bytes.end(), data + 4, data + 4 + payload);
    const std::size_t end = kEnds[data[3] % std::size(kEnds)];
    bytes.resize(end > bytes.size() ? end : bytes.size() + end % 1024, 0);
    return bytes;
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
    const std::vector<std::uint8_t> bytes = Layout(data, size, tailBlock);
    const zr::test::StandardRun reference = zr::test::RunReferenceStandard(bytes);
    Check(zr::test::CompareStandard(zr::test::RunStandard(bytes), reference), "Standard scan");
    Check(zr::test::CompareStandard(zr::test::RunStandardWithTailBlock(bytes, tailBlock), reference),
          "Standard scan with a small tail block");
    return 0;
}
