// The JSON report's fields.
#include "recover/report/JsonReportWriter.h"

#include "recover/EntryPathMapper.h"
#include "recover/JsonWriter.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/report/CorrectionText.h"

#include "Version.h"

#include <filesystem>

namespace zr::recover {

namespace {

// Each stored byte as the character of its value, so that a script gets the bytes back exactly (Python:
// name.encode("latin-1")), whatever the name's encoding.
std::u16string Widened(const std::string& bytes) {
    // Maps each byte to the UTF-16 unit of the same value. For example, byte 0xE9 becomes U+00E9,
    // so reading the JSON string back as Latin-1 gives the stored bytes again.
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return text;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // Adds a slash only when the folder is not empty and does not already end in one. So "out"
    // with "a.txt" gives "out/a.txt", "out/" gives the same, and "" gives "a.txt".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Scripts may read the report from another folder than the one the run was started in.
std::string Absolute(const std::string& path) {
    // Empty stays empty, so TextOrNull turns it into null.
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the absolute path cannot be formed, the path is returned as given. Otherwise "." and ".."
    // parts are removed, so "x/../a.zip" run from /w becomes /w/a.zip.
    return error ? path : absolute.lexically_normal().string();
}

// Writes null for an empty string, so the keys that use it never hold "".
void TextOrNull(JsonWriter& json, const std::string& text) {
    if (text.empty())
        json.Null();
    else
        json.Value(text);
}

void Sizes(JsonWriter& json, const EntryHeader& header, const EntryOutcome& outcome) {
    // recorded is true when the sizes come from the header: the extent was not measured and the
    // header's sizes are not deferred. When neither the measurement nor the header gives a size,
    // both keys are null, and sizes_measured says which source was used.
    const bool recorded = !outcome.extentKnown && !header.SizesDeferred();
    json.Key("compressed_size");
    if (outcome.extentKnown || recorded)
        json.Value(outcome.extentKnown ? outcome.compressedSize : header.compressedSize);
    else
        json.Null();
    json.Key("uncompressed_size");
    if (outcome.extentKnown || recorded)
        json.Value(outcome.extentKnown ? outcome.uncompressedSize : header.uncompressedSize);
    else
        json.Null();
    json.Key("sizes_measured");
    json.Value(outcome.extentKnown);
}

// The stretches decoded after the damage: their bytes in the saved file and the unknown ranges among them.
void Salvaged(JsonWriter& json, const EntryOutcome& outcome) {
    json.Key("salvaged");
    // Null when nothing was decoded after the damage.
    if (!outcome.salvaged) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("parts");
    json.BeginArray();
    for (const SalvagedPart& part : outcome.salvaged->parts) {
        json.BeginObject();
        json.Key("first");
        json.Value(part.first);
        json.Key("last");
        json.Value(part.last);
        json.Key("resumed_at");
        // resumed_at is the part's blockAt value. Each unknown range is written as a [first, last]
        // pair.
        json.Value(static_cast<std::int64_t>(part.blockAt));
        json.Key("unknown");
        json.BeginArray();
        for (const auto& [first, last] : part.unknown) {
            json.BeginArray();
            json.Value(first);
            json.Value(last);
            json.EndArray();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("bound_reached");
    // bound_reached is true exactly when a search note was recorded.
    json.Value(!outcome.salvaged->searchNote.empty());
    json.EndObject();
}

// A correction as an object: its kind, the values that place it, and the text report's sentence.
void CorrectionObject(JsonWriter& json, const Correction& correction) {
    json.BeginObject();
    json.Key("kind");
    json.Value(CorrectionText::KindName(correction.kind));
    // The extra keys depend on the kind. Signature and encryption corrections add none beyond kind
    // and text.
    switch (correction.kind) {
    case CorrectionKind::FlippedBit:
    case CorrectionKind::FlippedEncryptedBit:
        json.Key("offset");
        json.Value(static_cast<std::int64_t>(correction.offset));
        json.Key("bit");
        json.Value(static_cast<std::int64_t>(correction.bit));
        break;
    case CorrectionKind::AddedCrsDropped:
    case CorrectionKind::RemovedCrsRestored:
    case CorrectionKind::HeaderCrsDropped:
        json.Key("crs");
        json.Value(static_cast<std::uint64_t>(correction.crs));
        break;
    case CorrectionKind::SignatureFlipped:
    case CorrectionKind::EncryptionCleared:
        break;
    case CorrectionKind::NameLengthPastEnd:
    case CorrectionKind::FieldFromCentral:
    case CorrectionKind::StoredSizeTaken:
    case CorrectionKind::ExtraLengthFlipped:
    case CorrectionKind::SizeFromData:
        json.Key("field");
        json.Value(CorrectionText::FieldName(correction.field));
        json.Key("stated");
        json.Value(static_cast<std::uint64_t>(correction.stated));
        json.Key("taken");
        json.Value(static_cast<std::uint64_t>(correction.taken));
        break;
    case CorrectionKind::NameFromCentral:
    case CorrectionKind::NameKept:
        json.Key("name");
        json.Value(correction.name);
        break;
    case CorrectionKind::CrcCopyFlipped:
        json.Key("copy");
        json.Value(CorrectionText::CopyName(correction.copy));
        json.Key("bit");
        json.Value(static_cast<std::int64_t>(correction.bit));
        json.Key("confirmed_by");
        // confirmed_by is null when the copy's name is empty.
        TextOrNull(json, CorrectionText::CopyName(correction.confirmedBy));
        break;
    }
    json.Key("text");
    json.Value(CorrectionText::Sentence(correction));
    json.EndObject();
}

void CorrectionOrNull(JsonWriter& json, const Correction* correction) {
    if (correction != nullptr)
        CorrectionObject(json, *correction);
    else
        json.Null();
}

void SearchBoundOrNull(JsonWriter& json, const std::optional<SearchBound>& bound) {
    if (!bound) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("time_ms");
    // The search time is written in milliseconds, together with the number of trials.
    json.Value(static_cast<std::int64_t>(bound->time.count()));
    json.Key("trials");
    json.Value(static_cast<std::uint64_t>(bound->trials));
    json.Key("text");
    json.Value(CorrectionText::Sentence(*bound));
    json.EndObject();
}

} // namespace

void JsonReportWriter::FilesIn(const std::string& folder) {
    // Stored as an absolute path, so each entry's "output" path works from any folder. Empty means
    // no folder was given, and every "output" is then null.
    m_filesIn = Absolute(folder);
}

void JsonReportWriter::Write(const std::string& text) {
    m_file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void JsonReportWriter::Begin(const std::string& archivePath, OutputForm mode) {
    JsonWriter archive;
    archive.Value(Absolute(archivePath));
    JsonWriter version;
    version.Value(build::kVersion);
    // Opens the top-level object and the entries array and leaves both open. Each Entry call then
    // appends to the array as it comes, without holding entries in memory, and End closes them.
    // The version and archive path pass through JsonWriter to be quoted and escaped.
    Write("{\"program_version\": " + version.Text() + ",\n \"archive\": " + archive.Text() + ",\n \"mode\": \"" +
          (mode == OutputForm::RepairedArchive ? "repair" : "extract") + "\",\n \"entries\": [");
}

void JsonReportWriter::Entry(const EntryReport& entry) {
    const EntryHeader& header = entry.header;
    const EntryOutcome& outcome = entry.outcome;
    // Without a header, method and method_name are null rather than the values of an unread
    // header.
    const bool headerRead = outcome.reason != EntryReason::NoHeader;
    JsonWriter json;
    json.BeginObject();
    json.Key("number");
    json.Value(static_cast<std::int64_t>(entry.number));
    json.Key("offset");
    json.Value(static_cast<std::int64_t>(header.offset));
    json.Key("stored_name");
    json.Value(std::u16string_view(Widened(header.name)));
    json.Key("name");
    json.Value(EntryPathMapper::DecodeName(header.name, header.fields.flags));
    json.Key("written_name");
    TextOrNull(json, entry.written);
    json.Key("output");
    // A full output path is given only when the entry was written and a folder is known.
    TextOrNull(json, entry.written.empty() || m_filesIn.empty() ? std::string() : JoinPath(m_filesIn, entry.written));
    json.Key("method");
    if (headerRead)
        json.Value(static_cast<std::uint64_t>(header.fields.method));
    else
        json.Null();
    json.Key("method_name");
    TextOrNull(json, headerRead ? MethodName(header.fields.method) : std::string());
    Sizes(json, header, outcome);
    json.Key("status");
    json.Value(StatusText(outcome.status));
    json.Key("reason");
    TextOrNull(json, ReasonText(outcome.reason));
    Salvaged(json, outcome);
    json.Key("good");
    // Good ranges are listed only for damaged entries and are null for all other statuses.
    if (outcome.status != EntryStatus::Damaged) {
        json.Null();
    } else {
        json.BeginArray();
        for (const auto& [first, last] : outcome.good.ranges) {
            json.BeginArray();
            json.Value(first);
            json.Value(last);
            json.EndArray();
        }
        json.EndArray();
    }
    json.Key("correction");
    CorrectionOrNull(json, outcome.correction ? &outcome.correction->change : nullptr);
    json.Key("correction_bound");
    SearchBoundOrNull(json, outcome.searchBound);
    json.Key("search_cut");
    // Any other search outcome maps to "", which TextOrNull writes as null.
    TextOrNull(json, outcome.searchCut == SearchCut::NotSearched ? "not searched"
                     : outcome.searchCut == SearchCut::CutShort  ? "cut short"
                                                                 : "");
    json.Key("crc_note");
    CorrectionOrNull(json, outcome.crcCopy ? &*outcome.crcCopy : nullptr);
    json.Key("header_note");
    if (outcome.headerNotes.empty()) {
        json.Null();
    } else {
        json.BeginArray();
        for (const Correction& note : outcome.headerNotes)
            CorrectionObject(json, note);
        json.EndArray();
    }
    json.Key("note");
    json.Value(entry.note);
    json.EndObject();
    // Puts a comma before every entry except the first, each entry on its own indented line, so
    // the array stays valid JSON as it grows.
    Write((m_firstEntry ? "\n  " : ",\n  ") + json.Text());
    m_firstEntry = false;
}

namespace {

// A split archive's parts: the names read, and each part lost with what it held (entries_lost null when unknown).
void SplitParts(JsonWriter& json, const RecoverySummary& summary) {
    json.Key("parts_read");
    json.BeginArray();
    for (const std::string& name : summary.partsRead)
        json.Value(name);
    json.EndArray();
    json.Key("parts_lost");
    json.BeginArray();
    for (const LostPart& part : summary.partsLost) {
        json.BeginObject();
        json.Key("name");
        json.Value(part.name);
        json.Key("problem");
        json.Value(part.problem);
        json.Key("length_known");
        json.Value(part.lengthKnown);
        // A negative count means the number lost is unknown, so it is written as null.
        json.Key("entries_lost");
        if (part.entriesLost >= 0)
            json.Value(static_cast<std::int64_t>(part.entriesLost));
        else
            json.Null();
        json.Key("entries_damaged");
        json.Value(static_cast<std::int64_t>(part.entriesDamaged));
        json.EndObject();
    }
    json.EndArray();
}

} // namespace

void JsonReportWriter::End(const RecoverySummary& summary, std::int64_t otherSignatures) {
    JsonWriter json;
    json.BeginObject();
    const auto count = [&json](const char* key, std::int64_t value) {
        json.Key(key);
        json.Value(value);
    };
    count("entries", summary.Entries());
    count("verified", summary.verified);
    count("not_verified", summary.notVerified);
    count("damaged", summary.damaged);
    count("left_out", summary.leftOut);
    count("inside_other_entries", summary.insideOtherEntries);
    count("encrypted_not_opened", summary.encryptedLocked);
    count("wrong_password", summary.wrongPassword);
    count("encrypted_not_checked", summary.encryptedUnchecked);
    count("not_searched", summary.notSearched);
    count("search_cut_short", summary.searchCutShort);
    json.Key("end_found");
    json.Value(summary.endFound);
    count("central_directory_entries", summary.centralNamed);
    count("central_directory_recovered", summary.centralRecovered);
    json.Key("missing");
    json.BeginArray();
    for (const std::string& name : summary.missingNames)
        json.Value(name);
    json.EndArray();
    json.Key("not_reached");
    json.BeginArray();
    for (const std::string& name : summary.notReachedNames)
        json.Value(name);
    json.EndArray();
    json.Key("unreadable");
    json.BeginArray();
    for (const auto& [first, last] : summary.unreadable) {
        json.BeginArray();
        json.Value(first);
        json.Value(last);
        json.EndArray();
    }
    json.EndArray();
    count("other_signatures", otherSignatures);
    json.Key("diagnosis");
    json.BeginArray();
    for (const DamageFinding& finding : summary.diagnosis) {
        json.BeginObject();
        json.Key("kind");
        json.Value(finding.kind);
        json.Key("text");
        json.Value(finding.text);
        json.Key("evidence");
        json.BeginObject();
        // Each evidence item becomes a key in an object, with its count as the value.
        for (const auto& [name, value] : finding.evidence)
            count(name.c_str(), value);
        json.EndObject();
        json.EndObject();
    }
    json.EndArray();
    // The split-archive keys appear only when there are parts to describe, and
    // lone_part_looked_for appears only when it is set.
    if (!summary.partsRead.empty() || !summary.partsLost.empty())
        SplitParts(json, summary);
    if (!summary.lonePartLookedFor.empty()) {
        json.Key("lone_part_looked_for");
        json.Value(summary.lonePartLookedFor);
    }
    json.Key("output");
    TextOrNull(json, Absolute(summary.outputPath));
    json.Key("stopped");
    json.Value(summary.stopped);
    json.Key("failure");
    TextOrNull(json, summary.failure == RecoverError::None ? std::string() : summary.failureMessage);
    json.EndObject();
    // Closes the entries array opened in Begin. With no entries the result is "entries": [], while
    // otherwise the bracket goes on its own line. The summary object and the closing brace of the
    // top-level object follow.
    Write(std::string(m_firstEntry ? "" : "\n ") + "],\n \"summary\": " + json.Text() + "}\n");
}

} // namespace zr::recover
