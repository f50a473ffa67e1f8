// What repair and extract share: their options, the progress line, the summary line and the exit status.
#pragma once

#include "recover/RecoveryRequest.h"

#include <string>
#include <vector>

namespace zr::cli {

struct RecoverCommandLine {
    const char* command; // "repair" or "extract"
    const char* usage;   // the command's help text
    recover::OutputForm output;
};

// Parses args, recovers each archive in turn and returns the exit status.
int RunRecoverCommand(const RecoverCommandLine& command, const std::vector<std::string>& args);

} // namespace zr::cli
