// The test a destination folder passes before anything is saved into it.
#pragma once

#include <QString>

namespace zr {

enum class DestinationProblem {
    None,
    Empty,       // nothing typed or chosen
    NotFolder,   // missing, or not a folder
    NotWritable, // a folder this user cannot create files in (permissions, read-only file system, /proc)
};

DestinationProblem CheckDestination(const QString& folder);

} // namespace zr
