// The lines the end of a save gives a split archive whose parts could not all be read, or a file that looks like
// one part alone: the parts lost, each with the entries it held, at most a few and then how many more.
#pragma once

#include "recover/RecoverySummary.h"

#include <QStringList>

namespace zr {

QStringList SplitPartLines(const recover::RecoverySummary& summary);

} // namespace zr
