// The window program's command line: show the version or the usage, or start, with one archive's path to fill in.
#include "program/StartArguments.h"

#include <QFileInfo>

namespace zr {

// One pass sorts each argument into a path, a flag or a problem; the Action is chosen only after
// the pass, so an option's place on the line never changes which Action wins.
StartArguments StartArguments::Parse(const QStringList& arguments) {
    StartArguments result;
    QString problem;
    QStringList paths;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" and anything after "--" count as paths, so "zip-repair -- -x.zip" names an
        // archive called "-x.zip".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            paths.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (problem.isEmpty()) {
            problem = QStringLiteral("unknown option '%1'").arg(argument);
        }
    }
    // An unknown option already found is the problem reported, ahead of too many paths.
    if (problem.isEmpty() && paths.size() > 1) {
        problem = QStringLiteral("give at most one archive");
    }
    if (help) {
        result.action = Action::Help;
    } else if (version) {
        result.action = Action::Version;
    } else if (!problem.isEmpty()) {
        result.action = Action::UsageError;
        result.problem = problem;
    } else if (!paths.isEmpty() && !paths.front().isEmpty()) {
        // Relative to where the program was started, as a shell user means it.
        result.archivePath = QFileInfo(paths.front()).absoluteFilePath();
    }
    // With no flag, no problem and no non-empty path, the result stays Start with an empty
    // archivePath; a single empty argument ends the same way.
    return result;
}

// The text ends in a newline, so it can be printed alone or after a problem line.
QString StartArguments::Usage() {
    return QStringLiteral("Usage: zip-repair [ARCHIVE.zip]\n"
                          "\n"
                          "Opens the window to recover the entries of damaged ZIP archives. With ARCHIVE.zip, the\n"
                          "main page starts with that archive's path filled in.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help    show this help\n"
                          "  --version     show the version\n"
                          "\n"
                          "Exit status: 0, or 2 for a usage error.\n");
}

} // namespace zr
