// The window program's command line: show the version or the usage, or start, with one archive's path to fill in.
#pragma once

#include <QString>
#include <QStringList>

namespace zr {

struct StartArguments {
    enum class Action { Start, Version, Help, UsageError };

    // arguments[0] is the program. --help wins over --version, and both over a usage error, so that they work
    // whatever else is on the line; "--" ends the options.
    static StartArguments Parse(const QStringList& arguments);
    static QString Usage();

    Action action = Action::Start;
    QString archivePath; // absolute; empty when none was given
    QString problem;     // what is wrong with the line, for UsageError
};

} // namespace zr
