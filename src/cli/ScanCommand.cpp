// zip-repair-cli scan (being built).
#include "Commands.h"

#include <cstdio>

namespace zr::cli {

int RunScanCommand(const std::vector<std::string>&) {
    std::fputs("zip-repair-cli: scan is not built yet\n", stderr);
    return kExitUsage;
}

} // namespace zr::cli
