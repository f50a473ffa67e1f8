// Corrections put into words and names: the sentences of the text report, which the JSON report repeats beside
// the values, and the short names JSON gives kinds and copies.
#pragma once

#include "recover/entry/Correction.h"
#include "recover/entry/SearchBound.h"
#include "recover/entry/SearchCut.h"

#include <string>
#include <vector>

namespace zr::recover {

class CorrectionText {
public:
    // "corrected one flipped bit: bit 2 (0 = lowest) of the byte at offset 5035".
    static std::string Sentence(const Correction& correction);
    // The sentences of several, joined by "; ".
    static std::string Sentences(const std::vector<Correction>& corrections);
    // "the correction search reached its bound of 2 s or 1,000,000 trials for one entry".
    static std::string Sentence(const SearchBound& bound);
    static std::string Sentence(SearchCut cut);
    // "bit-flip", "encrypted-bit-flip", ...
    static const char* KindName(CorrectionKind kind);
    // "flags field", "method", "compressed size", ...; empty for none.
    static const char* FieldName(HeaderField field);
    // "local header", "data descriptor", "central directory"; empty for none.
    static const char* CopyName(RecordCopy copy);
};

} // namespace zr::recover
