// Files, folders and processes for the recovery tests.
#pragma once

#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zr::recover::test {

// The Python interpreter the tests drive zipfile with.
inline const std::string kPython = ZR_PYTHON3;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

struct CommandResult {
    int status = -1;
    std::string output; // stdout and stderr
};
CommandResult RunCommand(const std::string& command);
std::string ShellQuote(const std::string& text);

// Everything below folder: "file" -> content, "folder/" -> "", "link@" -> target.
std::map<std::string, std::string> ReadTree(const std::string& folder);

RecoveryRequest Request(const std::string& path, OutputForm mode, const std::string& destination);

// Runs the engine over the archive at path.
RecoverySummary Recover(const std::string& path, OutputForm mode, const std::string& destination,
                        std::optional<std::vector<std::int64_t>> offsets = std::nullopt);

} // namespace zr::recover::test
