// The diagnosis put after the report's heading.
#include "recover/report/ReportFront.h"

#include "recover/RecoverError.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace zr::recover {

namespace {

// Copies body's bytes [from, to) to the end of into.
void Copy(OutputFile& body, std::uint64_t from, std::uint64_t to, OutputFile& into) {
    std::vector<std::uint8_t> piece(OutputFile::kLargeBuffer);
    while (from < to) {
        const ssize_t got = ::pread(body.Fd(), piece.data(), std::min<std::uint64_t>(piece.size(), to - from),
                                    static_cast<off_t>(from));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw OutputFailure(RecoverError::OutputWrite, "reading back the report", got < 0 ? errno : EIO);
        into.Write({piece.data(), static_cast<std::size_t>(got)});
        from += static_cast<std::uint64_t>(got);
    }
}

} // namespace

std::string ReportFront::Lines(const std::vector<DamageFinding>& diagnosis, bool finished) {
    if (diagnosis.empty())
        return finished ? "Diagnosis: no damage seen.\n\n"
                        : "Diagnosis: no damage seen in the part of the archive the run reached.\n\n";
    std::string lines = "Diagnosis:\n";
    for (const DamageFinding& finding : diagnosis)
        lines += "- " + finding.text + " [" + finding.kind + "]\n";
    return lines + "\n";
}

void ReportFront::Compose(OutputFile& body, std::uint64_t headingSize, const std::string& diagnosis, OutputFile& into) {
    body.Flush();
    Copy(body, 0, headingSize, into);
    into.Write({reinterpret_cast<const std::uint8_t*>(diagnosis.data()), diagnosis.size()});
    Copy(body, headingSize, body.Size(), into);
}

} // namespace zr::recover
