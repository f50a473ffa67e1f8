// The subcommands of zip-repair-cli; each returns the process exit status.
#pragma once

#include <string>
#include <vector>

namespace zr::cli {

// Exit statuses shared by the subcommands.
constexpr int kExitUsage = 2;

int RunScanCommand(const std::vector<std::string>& args);
int RunRepairCommand(const std::vector<std::string>& args);
int RunExtractCommand(const std::vector<std::string>& args);

} // namespace zr::cli
