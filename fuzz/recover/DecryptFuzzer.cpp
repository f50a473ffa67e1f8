// Fuzzes the recovery engine with a password, so that encrypted entries go through the decryptors (traditional
// and AES) ahead of the decoders; the repaired archive is recovered again with the same password.
#include "EngineFuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The password the seed archives are encrypted with.
    static zr::fuzz::EngineFuzzRun run("zr-decrypt-fuzz", "fuzz pass");
    run(data, size);
    return 0;
}
