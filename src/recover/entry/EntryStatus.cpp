// The report texts of the statuses and reasons.
#include "recover/entry/EntryStatus.h"

#include <array>
#include <utility>

namespace zr::recover {

namespace {

// One row per reason, in the enum's order; the 21 in the array type must equal the number of rows.
// A reason added to the enum without a row here gets the empty text from ReasonText, the same as
// None, which is listed with the empty text on purpose.
constexpr std::array<std::pair<EntryReason, const char*>, 21> kReasons{{
    {EntryReason::None, ""},
    {EntryReason::Encrypted, "encrypted"},
    {EntryReason::NoDecoder, "no decoder for its compression method"},
    {EntryReason::NoChecksum, "no CRC-32 was found to check it against"},
    {EntryReason::CrcMismatch, "CRC-32 mismatch"},
    {EntryReason::SizeMismatch, "the decoded size differs from the recorded size"},
    {EntryReason::TooLong, "the data decodes to more than the recorded size"},
    {EntryReason::CorruptData, "the compressed data is corrupt"},
    {EntryReason::CutOff, "cut off by the end of the archive"},
    {EntryReason::EndNotFound, "the end of its data was not found"},
    {EntryReason::TooMuchMemory, "decoding it needs more memory than allowed"},
    {EntryReason::ReadError, "the archive could not be read here"},
    {EntryReason::HeaderCutOff, "its header is cut off by the end of the archive"},
    {EntryReason::NoHeader, "no local header at this offset"},
    {EntryReason::InsideEntry, "part of the data of an earlier entry"},
    {EntryReason::ExtentUnknown, "the end of its data is not known"},
    {EntryReason::NoFreeName, "no free file name was left for it"},
    {EntryReason::RunsIntoEntry, "its data runs into an entry that verifies, so it is cut there"},
    {EntryReason::WrongPassword, "encrypted, and the password does not open it"},
    {EntryReason::CodeMismatch, "its authentication code does not match: the encrypted data was changed"},
    {EntryReason::PasswordFails, "the password that opens other entries of the archive fails on it"},
}};

} // namespace

// Each of the four statuses maps to a fixed literal. The switch has no default, so the return
// after it handles every other value.
const char* StatusText(EntryStatus status) {
    switch (status) {
    case EntryStatus::Verified:
        return "verified";
    case EntryStatus::NotVerified:
        return "not verified";
    case EntryStatus::Damaged:
        return "damaged";
    case EntryStatus::LeftOut:
        return "left out";
    }
    // Reached only for a value outside the four enumerators, such as static_cast<EntryStatus>(7).
    // It yields the empty text instead of running off the end of the function.
    return "";
}

const char* ReasonText(EntryReason reason) {
    // A linear scan of at most 21 rows, so the order of the rows does not matter. If a reason were
    // listed twice, its first row would win.
    for (const auto& [kind, text] : kReasons)
        if (kind == reason)
            return text;
    // A reason with no row in the table.
    return "";
}

} // namespace zr::recover
