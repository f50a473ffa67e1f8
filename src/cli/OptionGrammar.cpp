// Reading options in either spelling, and their help laid out in two columns.
#include "cli/OptionGrammar.h"

#include <algorithm>

namespace zr::cli {

namespace {

// A label wider than this gets a line of its own, its help starting on the next.
constexpr std::size_t kWidestLabel = 18;
// The help column is kIndent + widest label + kGap: for a widest label "-o, --output DIR" of 16
// characters the help starts at column 21.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 3;

// "a or b", "a, b or c".
std::string Names(const Option& option) {
    // For choices a, b, c the separators are "", ", " and " or ", giving "a, b or c"; a single
    // choice is its name alone.
    std::string names;
    for (std::size_t i = 0; i < option.choices.size(); ++i)
        names += (i == 0 ? "" : i + 1 == option.choices.size() ? " or " : ", ") + std::string(option.choices[i].name);
    return names;
}

// The help text's lines after the first, indented to the help column.
std::string Indented(const char* help, std::size_t column) {
    // Each newline in help is followed by column spaces, so later lines start under the first; the
    // text always ends in one newline.
    std::string text;
    for (const char* c = help; *c != '\0'; ++c) {
        text += *c;
        if (*c == '\n')
            text.append(column, ' ');
    }
    return text + '\n';
}

} // namespace

OptionGrammar::OptionGrammar(std::vector<Option> options) : m_options(std::move(options)) {
    // --help is appended last, so it is listed last in the help and Find reaches it after the
    // command's own options.
    m_options.push_back({.shortName = 'h', .longName = "help", .help = "show this help"});
}

std::optional<std::string> OptionGrammar::Parse(const std::vector<std::string>& args, ParsedArguments& parsed) const {
    bool onlyOperands = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or any word not starting with '-' is an operand, as is every word after "--".
        if (onlyOperands || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyOperands = true;
            continue;
        }
        // Only a long option may carry "=VALUE": "--output=dir" splits into "--output" and "dir",
        // while "-o=dir" stays one word that Find does not match.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const Option* option = Find(name);
        if (option == nullptr)
            return "unknown option '" + arg + "'";
        if (option->value == nullptr && equals != std::string::npos)
            return "option " + name + " takes no value";
        // Without "=", the value is the next word, taken even when it starts with '-'; at the end
        // of args the error names what was needed, or the choices when needs is null.
        if (option->value != nullptr && equals == std::string::npos && i + 1 >= args.size())
            return "option " + name + " needs " + (option->needs != nullptr ? option->needs : Names(*option));
        const std::string value = option->value == nullptr      ? ""
                                  : equals != std::string::npos ? arg.substr(equals + 1)
                                                                : args[++i];
        // The first error ends the parse; options and operands read before it stay in parsed.
        if (auto error = Take(*option, value, parsed))
            return error;
    }
    return std::nullopt;
}

std::optional<std::string> OptionGrammar::Take(const Option& option, const std::string& value,
                                               ParsedArguments& parsed) {
    // An option with no choices takes any value; noun is read only when choices exist and the
    // value is not among them.
    const bool known =
        option.choices.empty() || std::any_of(option.choices.begin(), option.choices.end(),
                                              [&](const OptionChoice& choice) { return value == choice.name; });
    if (!known)
        return "unknown " + std::string(option.noun) + " '" + value + "' (" + Names(option) + ")";
    // A repeated option overwrites its earlier value, so the last one given counts.
    parsed.options[option.longName] = value;
    return std::nullopt;
}

const Option* OptionGrammar::Find(std::string_view name) const {
    const bool isLong = name.starts_with("--");
    for (const Option& option : m_options) {
        // A short option is exactly two characters, so grouped flags such as "-qv" do not match,
        // and a shortName of 0 never does.
        if (isLong ? name.substr(2) == option.longName
                   : name.size() == 2 && option.shortName != 0 && name[1] == option.shortName)
            return &option;
    }
    return nullptr;
}

std::string OptionGrammar::Synopsis() const {
    std::string synopsis;
    for (const Option& option : m_options) {
        if (std::string_view(option.longName) == "help")
            continue;
        synopsis += (synopsis.empty() ? "[--" : " [--") + std::string(option.longName);
        if (option.value != nullptr)
            synopsis += " " + std::string(option.value);
        synopsis += "]";
    }
    return synopsis;
}

std::vector<std::pair<std::string, const char*>> OptionGrammar::HelpLines(const Option& option) {
    const std::string longName = "--" + std::string(option.longName);
    std::vector<std::pair<std::string, const char*>> lines;
    for (const OptionChoice& choice : option.choices) {
        // Choices with their own help replace the option's line, each getting a line such as
        // "--mode advanced".
        if (choice.help != nullptr)
            lines.emplace_back(longName + " " + choice.name, choice.help);
    }
    if (!lines.empty())
        return lines;
    std::string label = option.shortName != 0 ? std::string{'-', option.shortName, ',', ' '} : std::string();
    label += longName;
    if (option.value != nullptr)
        label += " " + std::string(option.value);
    lines.emplace_back(label, option.help);
    return lines;
}

std::string OptionGrammar::Help() const {
    std::vector<std::pair<std::string, const char*>> lines;
    for (const Option& option : m_options) {
        const auto more = HelpLines(option);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    std::size_t widest = 0;
    for (const auto& [label, help] : lines) {
        // The column is set by the widest label that fits in kWidestLabel, so one long label does
        // not push every help text right; a longer one is followed by a newline and the column's
        // indent.
        if (label.size() <= kWidestLabel)
            widest = std::max(widest, label.size());
    }
    const std::size_t column = kIndent + widest + kGap;
    std::string text;
    for (const auto& [label, help] : lines) {
        text += std::string(kIndent, ' ') + label;
        if (label.size() <= kWidestLabel)
            text.append(column - kIndent - label.size(), ' ');
        else
            text += '\n' + std::string(column, ' ');
        text += Indented(help, column);
    }
    return text;
}

} // namespace zr::cli
