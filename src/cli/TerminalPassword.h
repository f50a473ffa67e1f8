// Asks for a password on the controlling terminal with echo off, so it is neither shown nor kept in a shell's history.
#pragma once

#include "recover/Password.h"

#include <optional>
#include <string>

namespace zr::cli {

// None when there is no terminal to ask on, or the answer is empty or cut off (Ctrl-D).
std::optional<recover::Password> AskPasswordOnTerminal(const std::string& archive);

} // namespace zr::cli
