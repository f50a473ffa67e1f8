// Fuzzes the recovery engine with a password, so that encrypted entries go through the decryptors (traditional
// and AES) ahead of the decoders: repair and extract into a temporary folder. Besides the sanitizers' checks, a
// repaired archive must recover again, with the same password, with at least as many verified entries.
#include "format/MemorySource.h"
#include "recover/RecoveryEngine.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zr::recover;
using zr::ByteSource;
using zr::MemorySource;

// The password the seed archives are encrypted with.
constexpr const char* kPassword = "fuzz pass";

const fs::path& Root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "zr-decrypt-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return fs::path(pattern);
    }();
    return root;
}

RecoverySummary Run(ByteSource& source, OutputForm output, const fs::path& destination) {
    fs::create_directories(destination);
    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr);
    RecoveryRequest request;
    request.archivePath = "fuzz.zip";
    request.output = output;
    request.destinationFolder = destination.string();
    request.password = Password(kPassword);
    return engine.Run(request, source);
}

void CheckRepairedArchive(const RecoverySummary& first) {
    if (first.outputPath.empty())
        return;
    std::ifstream in(first.outputPath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MemorySource again(bytes);
    const RecoverySummary second = Run(again, OutputForm::RepairedArchive, Root() / "again");
    if (second.failure != RecoverError::None || second.verified < first.verified)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source({data, size});
    const RecoverySummary repaired = Run(source, OutputForm::RepairedArchive, Root() / "repair");
    CheckRepairedArchive(repaired);
    Run(source, OutputForm::RecoveredFiles, Root() / "extract");
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(Root(), ignored))
        fs::remove_all(item.path(), ignored);
    return 0;
}
