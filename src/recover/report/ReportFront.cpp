// The diagnosis put after the report's heading.
#include "recover/report/ReportFront.h"

namespace zr::recover {

std::string ReportFront::Lines(const std::vector<DamageFinding>& diagnosis, bool finished) {
    // An empty diagnosis still gives a line; finished picks its wording, so a run that stopped
    // early claims no damage only for what it reached.
    if (diagnosis.empty())
        return finished ? "Diagnosis: no damage seen.\n\n"
                        : "Diagnosis: no damage seen in the part of the archive the run reached.\n\n";
    std::string lines = "Diagnosis:\n";
    for (const DamageFinding& finding : diagnosis)
        lines += "- " + finding.text + " [" + finding.kind + "]\n";
    return lines + "\n";
}

void ReportFront::Compose(OutputFile& body, std::uint64_t headingSize, const std::string& diagnosis, OutputFile& into) {
    into.Append(body, 0, headingSize, "the report");
    into.Write({reinterpret_cast<const std::uint8_t*>(diagnosis.data()), diagnosis.size()});
    into.Append(body, headingSize, body.Size(), "the report");
}

} // namespace zr::recover
