// The text report as the user reads it: its heading, then the diagnosis, then the entries and totals. The entries
// are written as the run goes, before the diagnosis is known, so the report is put together at the end.
#pragma once

#include "recover/DamageFinding.h"
#include "recover/io/OutputFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr::recover {

class ReportFront {
public:
    // The diagnosis as report lines; finished: the run reached the archive's end.
    static std::string Lines(const std::vector<DamageFinding>& diagnosis, bool finished);
    // Writes body's first headingSize bytes, the diagnosis, and the rest of body into into. Raises RecoverFailure.
    static void Compose(OutputFile& body, std::uint64_t headingSize, const std::string& diagnosis, OutputFile& into);
};

} // namespace zr::recover
