// A split archive's lost parts in the words of the report.
#include "save/SplitPartLines.h"

#include "recover/LostPart.h"

namespace zr {

namespace {
// A set with a long run of parts gone would fill the screen; the report lists them all.
constexpr std::size_t kPartsShown = 5;
} // namespace

QStringList SplitPartLines(const recover::RecoverySummary& summary) {
    QStringList lines;
    for (std::size_t i = 0; i < summary.partsLost.size() && i < kPartsShown; ++i)
        lines << QString::fromStdString(recover::LostPartText(summary.partsLost[i]) + ".");
    if (summary.partsLost.size() > kPartsShown)
        lines << QStringLiteral("\u2026 and %1 more parts missing or unreadable (see the report).")
                     .arg(summary.partsLost.size() - kPartsShown);
    if (!summary.lonePartLookedFor.empty())
        lines << QString::fromStdString(recover::LonePartText(summary.lonePartLookedFor));
    return lines;
}

} // namespace zr
