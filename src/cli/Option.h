// One option of a command: how it is written, the value it takes, and what its help says of it.
#pragma once

#include <vector>

namespace zr::cli {

struct OptionChoice {
    const char* name;
    const char* help = nullptr; // a help line of its own ("--mode advanced"); null: the option's help covers it
};

struct Option {
    char shortName = 0;          // 0: a long name only
    const char* longName = "";   // without its dashes
    const char* value = nullptr; // the value's name in the help; null: the option takes no value
    const char* needs = nullptr; // what a missing value should have been ("a folder"); with choices, they are named
    const char* noun = nullptr;  // with choices, required: what a value not among them is called ("report format")
    std::vector<OptionChoice> choices{}; // the only values taken; none: any value
    const char* help = "";               // further lines each after a '\n'
};

} // namespace zr::cli
