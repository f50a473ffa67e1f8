// The HTML report's sections.
#include "recover/report/HtmlReportWriter.h"

#include "recover/EntryPathMapper.h"
#include "recover/JsonWriter.h"
#include "recover/NumberText.h"

#include <array>
#include <cstdio>

namespace zr::recover {

namespace {

// Pairs each kind of stretch with the text and fill colour the map and legend use. kLooks is
// indexed by the kind's integer value, so its rows must stay in the enum's order for KindName and
// KindColour to return the right row.
struct KindLook {
    StretchKind kind;
    const char* name;
    const char* colour;
};

// In the order of ArchiveMap's kinds. Colours that stay apart for the common forms of colour blindness and in
// grey print: the damage dark or saturated, the good bytes a mid green, the bytes no entry holds light.
constexpr std::array<KindLook, kStretchKinds> kLooks{{
    {StretchKind::Unreadable, "unreadable", "#000000"},
    {StretchKind::Damaged, "entry damaged", "#c62828"},
    {StretchKind::Missing, "missing", "#ffffff"},
    {StretchKind::LeftOut, "entry left out", "#7b1fa2"},
    {StretchKind::Unverified, "entry unverified", "#f9a825"},
    {StretchKind::Corrected, "entry corrected", "#1565c0"},
    {StretchKind::Junk, "junk (no entry's bytes)", "#bdbdbd"},
    {StretchKind::CentralDirectory, "central directory", "#80deea"},
    {StretchKind::Verified, "entry verified", "#43a047"},
}};

// Inline CSS, so the report needs no other file. print-color-adjust:exact keeps the map's fills
// when printing. The break-inside rules keep table rows and sections whole across pages, but let
// the long entries section break.
constexpr const char* kStyle = R"(<style>
body{font-family:sans-serif;margin:1.5em;color:#111;background:#fff}
h1{font-size:1.5em;margin:0 0 .3em}h2{font-size:1.15em;margin:1.2em 0 .4em}
.diagnosis li{margin:.3em 0}.diagnosis code,.muted{color:#555}
svg.map{width:100%;height:auto}
.legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.4em 1.2em;font-size:.9em}
.swatch{display:inline-block;width:1em;height:1em;border:1px solid #555;vertical-align:-.15em;margin-right:.3em}
table{border-collapse:collapse;font-size:.9em}th,td{border:1px solid #bbb;padding:.15em .5em;text-align:left}
td.n{text-align:right}th{background:#eee}
.s-verified{color:#2e7d32}.s-damaged{color:#c62828;font-weight:bold}.s-unverified{color:#a15c00}.s-left{color:#7b1fa2}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
@media print{body{margin:0}tr{break-inside:avoid}section{break-inside:avoid-page}.entries{break-inside:auto}}
</style>)";

// Replaces &, <, > and " with entities one character at a time, so an escape is never escaped
// again. For example, a<b&c becomes a&lt;b&amp;c. Names and messages put into element text cannot
// open tags this way.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Valid UTF-8 for the document: bytes that are not are taken as the characters of their values.
std::string Utf8(const std::string& bytes) {
    // The quoted JSON text starts and ends with a quote, so the loop reads only the characters
    // between them.
    JsonWriter json;
    json.Value(bytes);
    std::string quoted = json.Text();
    std::string out;
    // The JSON writer has made it valid UTF-8 and escaped what JSON must; undo the escapes of quote and backslash.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        // An escape is undone only when at least one character follows the backslash before the
        // closing quote.
        if (quoted[i] == '\\' && i + 2 < quoted.size()) {
            const char next = quoted[++i];
            if (next == 'u' && i + 4 < quoted.size()) {
                out += '?'; // a control character
                i += 4;
            } else {
                out += next == 'n' || next == 't' || next == 'r' || next == 'b' || next == 'f' ? '?' : next;
            }
        } else {
            out += quoted[i];
        }
    }
    return out;
}

// Names the CSS class from kStyle that colours the status cell. A value not listed here falls
// through to an empty class, which is left unstyled.
const char* StatusClass(EntryStatus status) {
    switch (status) {
    case EntryStatus::Verified:
        return "s-verified";
    case EntryStatus::NotVerified:
        return "s-unverified";
    case EntryStatus::Damaged:
        return "s-damaged";
    case EntryStatus::LeftOut:
        return "s-left";
    }
    return "";
}

// Formats with three decimals, so 123.4567 is written as 123.457. This keeps the SVG attributes
// short.
std::string Coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

// Looks the row up by the kind's value, which relies on kLooks being in enum order.
const char* HtmlReportWriter::KindName(StretchKind kind) {
    return kLooks[static_cast<std::size_t>(kind)].name;
}

const char* HtmlReportWriter::KindColour(StretchKind kind) {
    return kLooks[static_cast<std::size_t>(kind)].colour;
}

void HtmlReportWriter::Write(const std::string& text) {
    m_file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Only stores these values. The whole document is written in End, because the diagnosis at the top
// needs the summary.
void HtmlReportWriter::Begin(const std::string& archivePath, OutputForm mode) {
    m_archive = archivePath;
    m_mode = mode;
}

// Counts every entry, but keeps a row only for the first kTableRows. Table compares the count with
// the number of rows to decide whether to add its note.
void HtmlReportWriter::Entry(const EntryReport& entry) {
    ++m_entries;
    if (static_cast<int>(m_rows.size()) >= kTableRows)
        return;
    const EntryHeader& header = entry.header;
    const EntryOutcome& outcome = entry.outcome;
    const bool headerRead = outcome.reason != EntryReason::NoHeader;
    // The name written to disk comes first. If there is none, the stored name is decoded from a
    // header that was read. If no header was read, the name is empty.
    const std::string name = !entry.written.empty() ? entry.written
                             : headerRead           ? EntryPathMapper::DisplayName(header.name, header.fields.flags)
                                                    : std::string();
    std::string status = StatusText(outcome.status);
    if (outcome.reason != EntryReason::None)
        status += std::string(": ") + ReasonText(outcome.reason);
    // Shows the measured size when the entry's extent is known. Otherwise it shows the header's
    // stated size with a " stated" suffix, but only if a header was read and its sizes are not
    // deferred. In every other case it shows "?".
    const auto size = [&](std::uint64_t measured, std::uint64_t stated) {
        if (outcome.extentKnown)
            return Grouped(static_cast<std::int64_t>(measured));
        return headerRead && !header.SizesDeferred() ? Grouped(static_cast<std::int64_t>(stated)) + " stated"
                                                     : std::string("?");
    };
    // The row is built as HTML now, so the entry reports need not be kept until End.
    m_rows.push_back("<tr><td class=\"n\">" + std::to_string(entry.number) + "</td><td class=\"" +
                     StatusClass(outcome.status) + "\">" + Escaped(status) + "</td><td>" + Escaped(Utf8(name)) +
                     "</td><td class=\"n\">" + size(outcome.compressedSize, header.compressedSize) +
                     "</td><td class=\"n\">" + size(outcome.uncompressedSize, header.uncompressedSize) +
                     "</td><td class=\"n\">" + Grouped(header.offset) + "</td></tr>\n");
}

std::string HtmlReportWriter::Diagnosis(const RecoverySummary& summary) const {
    std::string html = "<section class=\"diagnosis\"><h2>Diagnosis</h2>\n";
    // With no findings, the sentence is narrowed when the run stopped or failed, because the
    // unread part of the archive may still hold damage.
    if (summary.diagnosis.empty())
        return html + "<p>No damage seen" +
               (summary.stopped || summary.failure != RecoverError::None ? " in the part of the archive the run reached"
                                                                         : "") +
               ".</p></section>\n";
    html += "<ul>\n";
    for (const DamageFinding& finding : summary.diagnosis)
        html += "<li><strong>" + Escaped(finding.headline) + "</strong> " + Escaped(finding.text) + " <code>" +
                Escaped(finding.kind) + "</code></li>\n";
    return html + "</ul></section>\n";
}

// One rectangle per run of columns of the same kind, placed by the bytes the columns start at.
std::string HtmlReportWriter::Map() const {
    constexpr double kWidth = 1000.0;
    // Clamped to at least 1, so an empty archive does not divide by zero below.
    const double size = static_cast<double>(std::max<std::int64_t>(m_map.ArchiveSize(), 1));
    std::string svg = "<section class=\"map\"><h2>Map of the archive</h2>\n<svg class=\"map\" "
                      "viewBox=\"0 0 1000 60\" width=\"1000\" height=\"60\" "
                      "role=\"img\" aria-label=\"The archive's bytes from the first to the last, coloured by kind\">\n"
                      "<rect x=\"0\" y=\"0\" width=\"1000\" height=\"40\" fill=\"#f5f5f5\"/>\n";
    bool used[kStretchKinds] = {};
    // Merges each run of adjacent columns with the same kind, including runs of columns with no
    // kind. Those no-kind runs are skipped and leave the grey background showing.
    for (int column = 0; column < ArchiveMap::kColumns;) {
        const std::optional<StretchKind> kind = m_map.Column(column);
        int next = column + 1;
        while (next < ArchiveMap::kColumns && m_map.Column(next) == kind)
            ++next;
        const std::int64_t first = m_map.ColumnStart(column);
        // The last run ends at the archive's end, because there is no next column start to end it.
        const std::int64_t end = next < ArchiveMap::kColumns ? m_map.ColumnStart(next) : m_map.ArchiveSize();
        if (kind && end > first) {
            used[static_cast<std::size_t>(*kind)] = true;
            // Scales byte positions to the 1000-unit viewBox. In a 4000-byte archive, a run from
            // byte 1000 to 3000 gets x=250 and w=500.
            const double x = static_cast<double>(first) * kWidth / size;
            const double w = static_cast<double>(end - first) * kWidth / size;
            svg += "<rect x=\"" + Coordinate(x) + "\" y=\"0\" width=\"" + Coordinate(w) + "\" height=\"40\" fill=\"" +
                   KindColour(*kind) + "\"><title>" + KindName(*kind) + ": bytes " + Grouped(first) + "\u2013" +
                   Grouped(end - 1) + "</title></rect>\n";
        }
        column = next;
    }
    // The outline is drawn after the fills so that it lies on top of them.
    svg += "<rect x=\"0\" y=\"0\" width=\"1000\" height=\"40\" fill=\"none\" stroke=\"#555\"/>\n";
    // Draws five ticks at quarters of the bar. The labels use integer division, so a 1000-byte
    // archive shows 0, 250, 500, 750 and 1000. The end labels are anchored inward so they stay
    // inside the bar.
    for (int tick = 0; tick <= 4; ++tick) {
        const double x = tick * kWidth / 4;
        const char* anchor = tick == 0 ? "start" : tick == 4 ? "end" : "middle";
        svg += "<line x1=\"" + Coordinate(x) + "\" y1=\"40\" x2=\"" + Coordinate(x) +
               "\" y2=\"45\" stroke=\"#555\"/><text x=\"" + Coordinate(x) +
               "\" y=\"57\" font-size=\"11\" "
               "text-anchor=\"" +
               anchor + "\" fill=\"#333\">" + Grouped(m_map.ArchiveSize() * tick / 4) + "</text>\n";
    }
    svg += "</svg>\n<ul class=\"legend\">\n";
    // The legend lists only the kinds drawn, in kLooks order.
    for (const KindLook& look : kLooks)
        if (used[static_cast<std::size_t>(look.kind)])
            svg += std::string("<li><span class=\"swatch\" style=\"background:") + look.colour + "\"></span>" +
                   look.name + "</li>\n";
    return svg + "</ul>\n<p class=\"muted\">Drawn to scale: the bar is the archive's " + Grouped(m_map.ArchiveSize()) +
           " bytes from left to right; where one stretch of the bar holds several kinds, it shows the most serious.</p>"
           "</section>\n";
}

std::string HtmlReportWriter::Totals(const RecoverySummary& summary) const {
    const auto row = [](const std::string& what, std::int64_t count) {
        return "<tr><td>" + what + "</td><td class=\"n\">" + Grouped(count) + "</td></tr>\n";
    };
    std::string html = "<section class=\"totals\"><h2>Totals</h2>\n<table>\n";
    html += row("entries", summary.Entries()) + row("verified", summary.verified) +
            row("not verified", summary.notVerified) + row("damaged", summary.damaged) +
            row("left out", summary.leftOut);
    // The central directory counts mean something only when the end record was found.
    if (summary.endFound)
        html += row("named by the central directory", summary.centralNamed) +
                row("named there but not found", static_cast<std::int64_t>(summary.missingNames.size()));
    html += "</table>\n<table>\n<tr><th>Bytes</th><th>of the archive</th></tr>\n";
    // Lists byte totals only for kinds the map holds bytes of, in kLooks order.
    for (const KindLook& look : kLooks)
        if (m_map.Bytes(look.kind) > 0)
            html += row(look.name, m_map.Bytes(look.kind));
    html +=
        "</table>\n<p>Output: " + Escaped(Utf8(summary.outputPath.empty() ? "none" : summary.outputPath)) + "</p>\n";
    if (summary.stopped)
        html += "<p>Stopped: the run was stopped before the end.</p>\n";
    if (summary.failure != RecoverError::None)
        html += "<p>Failed: " + Escaped(Utf8(summary.failureMessage)) + "</p>\n";
    return html + "</section>\n";
}

std::string HtmlReportWriter::Table() const {
    std::string html = "<section class=\"entries\"><h2>Entries</h2>\n<table>\n<thead><tr><th>#</th><th>Status</th>"
                       "<th>Name as saved</th><th>Compressed</th><th>Uncompressed</th><th>Offset</th></tr></thead>"
                       "\n<tbody>\n";
    for (const std::string& row : m_rows)
        html += row;
    html += "</tbody></table>\n";
    // The note appears only when entries were left out of the table, that is, when more than
    // kTableRows entries were reported.
    if (m_entries > static_cast<std::int64_t>(m_rows.size()))
        html += "<p class=\"note\">The first " + Grouped(static_cast<std::int64_t>(m_rows.size())) + " of " +
                Grouped(m_entries) +
                " entries are listed here. The text report beside this file lists every entry, and so does the JSON "
                "report (--report-format json).</p>\n";
    return html + "</section>\n";
}

// Writes the document in one pass: the head with the inline style, then the diagnosis, map, totals
// and table. The archive path is made valid UTF-8 and escaped before it goes into both the title
// and the body.
void HtmlReportWriter::End(const RecoverySummary& summary, std::int64_t) {
    const std::string archive = Escaped(Utf8(m_archive));
    Write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Recovery report: " + archive +
          "</title>\n" + kStyle + "\n</head>\n<body>\n<h1>Recovery report</h1>\n<p>Archive: " + archive +
          "<br>\nMode: " +
          (m_mode == OutputForm::RepairedArchive ? "Standard Mode (a repaired archive)"
                                                 : "Advanced Mode (the recovered files in a folder)") +
          "</p>\n");
    Write(Diagnosis(summary));
    Write(Map());
    Write(Totals(summary));
    Write(Table());
    Write("</body>\n</html>\n");
}

} // namespace zr::recover
