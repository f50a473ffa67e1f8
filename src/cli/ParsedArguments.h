// A command's arguments sorted by the option grammar: the options given, with their values, and the operands.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zr::cli {

struct ParsedArguments {
    std::map<std::string, std::string> options; // by long name; the value given last; "" for an option without one
    std::vector<std::string> operands;          // in the order given

    bool Has(const std::string& longName) const { return options.contains(longName); }
    // The value of an option given (see Has).
    const std::string& Value(const std::string& longName) const { return options.at(longName); }
};

} // namespace zr::cli
