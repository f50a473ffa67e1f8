// Entry names to safe relative paths.
#include "recover/EntryPathMapper.h"

#include "recover/UniqueName.h"
#include "recover/output/Cp437.h"

namespace zr::recover {

namespace {

// Length of the UTF-8 sequence at text[i] when it is a control character (C0, DEL or C1), else 0.
std::size_t ControlLength(std::string_view text, std::size_t i) {
    // Bytes below 0x20, and 0x7F, are one-byte controls.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F)
        return 1;
    // The C1 controls U+0080 to U+009F are encoded in UTF-8 as C2 80 to C2 9F.
    if (b == 0xC2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9F)
            return 2;
    }
    return 0;
}

// Each control sequence, one or two bytes, becomes a single replacement character. Example:
// "a\xC2\x85b" gives "a_b".
std::string ReplaceControls(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t control = ControlLength(text, i);
        if (control > 0) {
            out.push_back(replacement);
            i += control;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Only a letter and a colon at the component's start count. "C:foo" keeps "foo" once the caller
// drops two bytes.
bool IsDriveLetter(std::string_view component) {
    return component.size() >= 2 && component[1] == ':' &&
           ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z'));
}

// Length of the valid UTF-8 sequence at bytes[i], or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // Lead bytes C0 and C1 are left out, as they could only start overlong two-byte forms. F5 and
    // up are left out, as they would start code points past U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is invalid.
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong three- and four-byte forms, code points past U+10FFFF and surrogates are rejected.
    // Example: E0 80 80 decodes to 0, below 0x800, so it gives 0.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    return overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : length;
}

// UTF-8 with each byte that is not part of a valid sequence shown as U+FFFD.
std::string Utf8WithReplacements(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            // Each rejected byte is replaced alone, and the scan resumes at the next one. A cut
            // sequence "\xE2\x82" thus yields two U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace

// Empty input is valid.
bool EntryPathMapper::IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string EntryPathMapper::DecodeName(std::string_view stored, std::uint16_t flags) {
    // Many writers store UTF-8 without setting bit 11, so valid UTF-8 is taken as such.
    if (IsValidUtf8(stored))
        return std::string(stored);
    // Flag bit 11 set on invalid bytes gives UTF-8 with replacements; without it the bytes are
    // read as code page 437.
    return (flags & 0x0800) != 0 ? Utf8WithReplacements(stored) : Cp437ToUtf8(stored);
}

MappedPath EntryPathMapper::Map(std::string_view stored, std::uint16_t flags, int entryNumber) {
    MappedPath mapped;
    const std::string text = DecodeName(stored, flags);
    // Judged by the stored bytes' last byte, so a name ending in either separator is a directory.
    mapped.isDirectory = !stored.empty() && (stored.back() == '/' || stored.back() == '\\');
    std::vector<std::string> components;
    std::size_t start = 0;
    // Runs to i == text.size() so that the last component is taken even without a trailing
    // separator.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/' && text[i] != '\\')
            continue;
        std::string_view component(text.data() + start, i - start);
        start = i + 1;
        // Checked only until a component is kept, so "/C:/x" loses both its leading separator and
        // "C:". A component emptied by this is then dropped.
        if (components.empty() && IsDriveLetter(component))
            component.remove_prefix(2);
        if (component.empty() || component == "." || component == "..")
            continue;
        components.push_back(ReplaceControls(component, '_'));
    }
    if (!mapped.isDirectory) {
        // Example: a file named "../." leaves nothing and becomes "unnamed-7" for entry 7.
        if (components.empty())
            components.push_back("unnamed-" + std::to_string(entryNumber));
        mapped.fileName = UniqueName(components.back()).Candidate(1); // within the length limit, type kept
        // The file name is removed so that only folders remain in the list below.
        components.pop_back();
    }
    for (const std::string& component : components)
        mapped.directories.push_back(UniqueName(component, {}, true).Candidate(1));
    return mapped;
}

std::string EntryPathMapper::DisplayName(std::string_view stored, std::uint16_t flags, std::size_t maxBytes) {
    std::string text = ReplaceControls(DecodeName(stored, flags), '?');
    // CutUtf8 cuts at maxBytes and "..." is appended, so the result can reach maxBytes + 3 bytes.
    if (text.size() > maxBytes)
        text = std::string(UniqueName::CutUtf8(text, maxBytes)) + "...";
    return text;
}

} // namespace zr::recover
