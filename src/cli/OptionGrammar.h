// The one way every command of zip-repair-cli reads its options and writes their help. An option is written
// "--name VALUE" or "--name=VALUE", or "-n VALUE" by its short name; options and operands come in any order, and
// "--" ends the options. Every command takes -h and --help.
#pragma once

#include "cli/Option.h"
#include "cli/ParsedArguments.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::cli {

class OptionGrammar {
public:
    explicit OptionGrammar(std::vector<Option> options);

    // Sorts args into parsed; returns the text of a usage error.
    std::optional<std::string> Parse(const std::vector<std::string>& args, ParsedArguments& parsed) const;
    // "[--output DIR] [--quiet]": the options for a usage line, --help left out.
    std::string Synopsis() const;
    // One line per option (or per choice that has help of its own), the help texts lined up in a column.
    std::string Help() const;

private:
    // The option a word names ("--output", "-o"); null for none.
    const Option* Find(std::string_view name) const;
    // Records the option's value, if it is one the option takes.
    static std::optional<std::string> Take(const Option& option, const std::string& value, ParsedArguments& parsed);
    static std::vector<std::pair<std::string, const char*>> HelpLines(const Option& option);

    std::vector<Option> m_options;
};

} // namespace zr::cli
