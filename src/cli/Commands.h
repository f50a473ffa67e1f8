// The subcommands of zip-repair-cli; each returns the process exit status.
#pragma once

#include <string>
#include <vector>

namespace zr::cli {

// Exit statuses shared by the subcommands.
constexpr int kExitUsage = 2;
// repair and extract: every entry of every archive verified and saved.
constexpr int kExitComplete = 0;
// repair and extract: some entries could not be verified, were damaged or were left out.
constexpr int kExitIncomplete = 1;
// repair and extract: an archive could not be processed, or the run was interrupted.
constexpr int kExitFailed = 3;

int RunScanCommand(const std::vector<std::string>& args);
int RunRepairCommand(const std::vector<std::string>& args);
int RunExtractCommand(const std::vector<std::string>& args);

} // namespace zr::cli
