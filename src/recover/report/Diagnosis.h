// Decides from the evidence of a run what happened to the archive: each cause the evidence shows, most telling
// first, in words with what the user can do. Nothing is guessed: a kind is named only when its evidence was seen,
// and an undamaged archive gets none.
#pragma once

#include "recover/DamageFinding.h"
#include "recover/report/DamageEvidence.h"

#include <vector>

namespace zr::recover {

class Diagnosis {
public:
    static std::vector<DamageFinding> Decide(const DamageEvidence& evidence);
};

} // namespace zr::recover
