// Reads the password from the first line of a file (--password-file), without its line end.
#pragma once

#include "recover/Password.h"

#include <optional>
#include <string>

namespace zr::cli {

// The password, or none with error set to why the file could not be read.
std::optional<recover::Password> ReadPasswordFile(const std::string& path, std::string& error);

} // namespace zr::cli
