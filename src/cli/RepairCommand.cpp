// zip-repair-cli repair and extract (being built).
#include "Commands.h"

#include <cstdio>

namespace zr::cli {

int RunRepairCommand(const std::vector<std::string>&) {
    std::fputs("zip-repair-cli: repair is not built yet\n", stderr);
    return kExitUsage;
}

int RunExtractCommand(const std::vector<std::string>&) {
    std::fputs("zip-repair-cli: extract is not built yet\n", stderr);
    return kExitUsage;
}

} // namespace zr::cli
