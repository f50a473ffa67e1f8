// One fuzz input through the recovery engine: repair and extract into a temporary folder. Besides the sanitizers'
// checks, a repaired archive must recover again (with the same password, if any) with at least as many verified
// entries.
#pragma once

#include "format/MemorySource.h"
#include "recover/run/RecoveryEngine.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zr::fuzz {

class EngineFuzzRun {
public:
    // rootName: the temporary folder's prefix; password: none when null.
    EngineFuzzRun(const char* rootName, const char* password) : m_rootName(rootName), m_password(password) {}

    void operator()(const std::uint8_t* data, std::size_t size) {
        MemorySource source({data, size});
        const recover::RecoverySummary repaired = Run(source, recover::OutputForm::RepairedArchive, Root() / "repair");
        CheckRepairedArchive(repaired);
        Run(source, recover::OutputForm::RecoveredFiles, Root() / "extract");
        std::error_code ignored;
        for (const auto& item : std::filesystem::directory_iterator(Root(), ignored))
            std::filesystem::remove_all(item.path(), ignored);
    }

private:
    static constexpr std::uint64_t kEntryTrials = 256;
    static constexpr std::uint64_t kSalvageTrials = 20000;

    const std::filesystem::path& Root() {
        if (m_root.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / (m_rootName + "-XXXXXX")).string();
            if (::mkdtemp(pattern.data()) == nullptr)
                std::abort();
            m_root = pattern;
        }
        return m_root;
    }

    recover::RecoverySummary Run(ByteSource& source, recover::OutputForm output,
                                 const std::filesystem::path& destination) {
        std::filesystem::create_directories(destination);
        std::atomic<int> running{1};
        recover::RecoveryEngine engine(running, nullptr);
        recover::RecoveryRequest request;
        request.archivePath = "fuzz.zip";
        request.output = output;
        request.destinationFolder = destination.string();
        // A few trials per entry: every damaged input searches, and what it finds does not depend on speed.
        request.searches = recover::SearchLimits::TrialsOnly(kEntryTrials, kSalvageTrials);
        std::optional<recover::Password> password;
        if (m_password != nullptr)
            password.emplace(m_password);
        recover::PasswordKeeper passwords(std::move(password));
        request.passwords = &passwords;
        return engine.Run(request, source);
    }

    void CheckRepairedArchive(const recover::RecoverySummary& first) {
        if (first.outputPath.empty())
            return;
        std::ifstream in(first.outputPath, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MemorySource again(bytes);
        const recover::RecoverySummary second = Run(again, recover::OutputForm::RepairedArchive, Root() / "again");
        if (second.failure != recover::RecoverError::None || second.verified < first.verified)
            std::abort();
    }

    std::string m_rootName;
    const char* m_password;
    std::filesystem::path m_root;
};

} // namespace zr::fuzz
