// What repair and extract share: their options, the progress line, the summary line and the exit status.
#pragma once

#include "recover/RecoveryRequest.h"

#include <string>
#include <vector>

namespace zr::cli {

// What sets repair and extract apart; their help is made of these and of what they share.
struct RecoverCommandLine {
    const char* command;     // "repair" or "extract"
    const char* description; // what the command writes, before the corrections both make
    const char* closing;     // said after the corrections
    const char* outputHelp;  // what --output DIR does
    recover::OutputForm output;
};

// Parses args, recovers each archive in turn and returns the exit status.
int RunRecoverCommand(const RecoverCommandLine& command, const std::vector<std::string>& args);

} // namespace zr::cli
