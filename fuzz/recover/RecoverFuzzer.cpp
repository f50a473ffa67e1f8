// Fuzzes the recovery engine: repair and extract of the input into a temporary folder, the repaired archive
// recovered again.
#include "EngineFuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zr::fuzz::EngineFuzzRun run("zr-recover-fuzz", nullptr);
    run(data, size);
    return 0;
}
