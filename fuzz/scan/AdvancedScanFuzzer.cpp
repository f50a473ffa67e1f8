// Fuzzes the Advanced scan against its literal model, also with small read blocks so seams fall everywhere.
#include "ScanRuns.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Check(const std::string& difference, const char* what) {
    if (difference.empty())
        return;
    std::fprintf(stderr, "%s differs from the literal model: %s\n", what, difference.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

// Input: a byte choosing the read block size, then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const zr::test::AdvancedRun reference = zr::test::RunReferenceAdvanced(bytes);
    Check(zr::test::CompareAdvanced(zr::test::RunAdvanced(bytes), reference), "Advanced scan");
    Check(zr::test::CompareAdvanced(zr::test::RunAdvanced(bytes, 16 + data[0] * 3u), reference),
          "Advanced scan with small read blocks");
    return 0;
}
