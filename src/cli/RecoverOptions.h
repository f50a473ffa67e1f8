// The options repair and extract share, read by one grammar, and the help both commands print.
#pragma once

#include "cli/OptionGrammar.h"
#include "cli/RecoverCommandLine.h"
#include "recover/SearchLimits.h"

#include <optional>
#include <string>
#include <vector>

namespace zr::cli {

class RecoverOptions {
public:
    explicit RecoverOptions(const RecoverCommandLine& command);

    // Reads args into the fields below; returns the text of a usage error.
    std::optional<std::string> Parse(const std::vector<std::string>& args);
    // The command's help: its usage line, what it does, its options and its exit statuses.
    std::string Usage() const;

    std::optional<std::string> output;
    std::optional<std::string> passwordFile;
    int jobs = 0; // 0: one per core
    bool quiet = false;
    bool help = false;
    bool jsonReport = false;
    bool htmlReport = false;
    recover::SearchLimits searches; // the run's allowance for searches, per archive
    std::vector<std::string> archives;

private:
    const RecoverCommandLine& m_command;
    OptionGrammar m_grammar;
};

} // namespace zr::cli
