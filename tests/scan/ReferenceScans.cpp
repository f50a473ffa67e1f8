// Literal models of the two scans, written step by step from the reading rules, without any fast path.
#include "ReferenceScans.h"

#include "format/LocalFileHeader.h"
#include "scan/ArchiveReader.h"
#include "scan/DateText.h"
#include "scan/EntryName.h"
#include "scan/ScanEntryInfo.h"

#include <algorithm>
#include <cstring>

namespace zr::reference {

namespace {

// The standard scan reads in chunks of this size.
constexpr std::int64_t kMiB = 1048576;

// Reads n bytes as a little-endian number. For example, {0x50, 0x4B} with n = 2 gives 0x4B50.
std::uint64_t Le(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Checks for "PK" followed by two given bytes. The scans use 3, 4 for a local header and 7, 8 for
// a data descriptor.
bool IsSig(const std::uint8_t* p, std::uint8_t a, std::uint8_t b) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == a && p[3] == b;
}

// Works in two passes. Scan collects candidate header offsets into offsets, and Walk then decodes
// each one and reports it to the target.
struct Standard {
    ArchiveReader f;
    ScanTarget& target;
    const std::atomic<int>& running;
    std::vector<std::int64_t>& offsets;
    std::int64_t L = 0;

    bool Run() const { return running.load() != 0; }
    void Progress(std::int64_t pos) {
        // Progress is in thousandths of the file length. Position 524288 of 1048576, for example,
        // reports 500.
        target.OnScanProgress(static_cast<std::int64_t>((double)pos / (double)L * 1000.0));
    }
    void Record(std::int64_t off) {
        // Keeps offsets strictly increasing. A signature at or before the last recorded offset,
        // seen again in the 30-byte overlap between chunks, is dropped.
        if (offsets.empty() || off > offsets.back())
            offsets.push_back(off);
    }

    bool Scan(std::int64_t start, std::int64_t end) {
        L = f.GetLength();
        if (L <= 0)
            return false;
        // A start beyond the file falls back to 0. The end is honoured only when it lies after the
        // start and within the file; otherwise the range runs to the end.
        const std::int64_t S = start <= L ? start : 0;
        const std::int64_t R = (end != 0 && start < end && end <= L) ? end - start : L - start;
        f.Seek(S);
        // Only whole chunks go through the header loop. A 2.5 MiB range, for example, gives 2
        // chunks, and the last half MiB goes to the tail pass.
        const std::int64_t N = R / kMiB;
        std::vector<std::uint8_t> buf(N > 0 ? kMiB : 0);
        std::int64_t pos = S;
        bool stop = false;
        for (std::int64_t k = 0; k < N && Run();) {
            const std::int64_t C = f.GetPosition();
            pos = C;
            // Zeroing means a short read leaves zeros, not bytes of the previous chunk.
            std::fill(buf.begin(), buf.end(), 0);
            f.Read(buf.data(), kMiB);
            bool jump = false;
            // Stopping at 1048545 keeps every 30-byte header fully inside the buffer: the last
            // header byte read is index 1048574.
            for (std::int64_t j = 0; j <= 1048545 && !jump;) {
                if (!Run()) {
                    stop = true;
                    break;
                }
                if (IsSig(&buf[j], 3, 4)) {
                    const LocalFileHeader h = DecodeLocalFileHeader(std::span<const std::uint8_t, 30>(&buf[j], 30));
                    // A name over 1024 bytes marks a false header. Its 30 bytes are skipped and
                    // nothing is recorded.
                    if (h.nameLength > 1024) {
                        pos += 30;
                        j += 30;
                    } else {
                        Record(C + j);
                        // The ZIP64 marker counts as zero, so only the header itself is skipped.
                        const std::int64_t cs = h.compressedSize == 0xFFFFFFFFu ? 0 : h.compressedSize;
                        const std::int64_t t = j + 30 + cs;
                        const std::int64_t q = t / kMiB;
                        // When the header and its data end inside this chunk, scanning continues
                        // in this chunk right after the data. The name bytes are passed over with
                        // the data.
                        if (q == 0) {
                            pos += 30 + cs;
                            j += 30 + cs;
                        } else {
                            // The data ends q chunks ahead. Together with the increment below, k
                            // advances by q, and reading resumes 30 bytes before the chunk where
                            // the data ends. A header at j = 1000 with 2000000 compressed bytes,
                            // for example, gives t = 2001030 and q = 1.
                            k += q - 1;
                            pos = C + q * kMiB;
                            jump = true;
                        }
                    }
                    Progress(pos);
                } else {
                    ++j;
                    ++pos;
                    if (pos % 10000 == 0)
                        Progress(pos);
                }
            }
            // Stepping back 30 bytes lets a header that straddles the chunk seam be seen whole in
            // the next chunk. After a chunk with no headers, pos is C + 1048546, so the next chunk
            // starts at C + 1048516.
            f.Seek(pos - 30);
            ++k;
            if (stop)
                break;
        }
        // Tail: from the position reached to the end of the range.
        const std::int64_t p = f.GetPosition();
        // The tail covers the rest of the range. Any negative length is floored to 0.
        const std::int64_t T = std::max<std::int64_t>(0, S + R - p);
        if (T > 0) {
            std::vector<std::uint8_t> tail(static_cast<std::size_t>(T));
            const std::int64_t got = static_cast<std::int64_t>(f.Read(tail.data(), tail.size()));
            // The tail pass records each signature without checking the name length and steps 4
            // bytes past it.
            for (std::int64_t j = 0; j <= got - 4 && Run();) {
                if (IsSig(&tail[j], 3, 4)) {
                    Record(p + j);
                    j += 4;
                    pos += 4;
                    Progress(pos);
                } else {
                    ++j;
                    ++pos;
                    if (pos % 10000 == 0)
                        Progress(pos);
                }
            }
        }
        return Walk();
    }

    // Progress restarts at 0 and advances by entry index, so it reflects entries walked rather
    // than file position.
    bool Walk() {
        const std::size_t n = offsets.size();
        if (n == 0) {
            target.OnScanProgress(1000);
            return false;
        }
        target.OnScanProgress(0);
        for (std::size_t i = 0; i < n && Run(); ++i) {
            target.OnScanProgress(static_cast<std::int64_t>((double)i / (double)n * 1000.0));
            std::uint8_t hb[30] = {};
            f.Seek(offsets[i]);
            // Offsets whose 30 bytes cannot all be read, or that no longer start with the local
            // header signature, are skipped without a report.
            if (f.Read(hb, 30) < 30)
                continue;
            const LocalFileHeader h = DecodeLocalFileHeader(hb);
            if (h.signature != 0x04034B50)
                continue;
            const std::int64_t P = offsets[i] + 30;
            std::int64_t cc = h.compressedSize, cu = h.uncompressedSize;
            // When flag bit 3 is set and both header sizes are zero, the sizes come from the 16
            // bytes ending at the next recorded header: compressed at byte 8, uncompressed at byte
            // 12. The last entry has no next header and keeps its header sizes.
            if (P + 12 < L && (h.flags & 8) && i + 1 < n) {
                std::uint8_t d[16] = {};
                f.Seek(offsets[i + 1] - 16);
                f.Read(d, 16);
                if (h.compressedSize == 0 && h.uncompressedSize == 0) {
                    cc = static_cast<std::int64_t>(Le(d + 8, 4));
                    cu = static_cast<std::int64_t>(Le(d + 12, 4));
                }
                // Returns to just past the fixed header, where the name starts.
                f.Seek(P);
            }
            ScanEntryInfo info;
            // For version 45, the name is read only when it fits before the end, but the entry is
            // always reported. The extra area is read from wherever the position then stands.
            if (h.versionNeeded == 45) {
                if (P + h.nameLength < L) {
                    std::vector<std::uint8_t> nb(h.nameLength + 1u, 0);
                    f.Read(nb.data(), h.nameLength);
                    info.strFileName = WidenEntryName(nb.data(), h.nameLength);
                }
                const std::int64_t Q = f.GetPosition();
                if (Q + h.extraLength < L) {
                    std::vector<std::uint8_t> ex(h.extraLength + 1u, 0);
                    f.Read(ex.data(), h.extraLength);
                    if (h.extraLength >= 4 && Le(ex.data(), 2) == 1) {
                        // The ZIP64 data size is capped by what the extra area holds. With
                        // extraLength 20 and a declared 16, for example, both sizes are taken; a
                        // declared 8 yields only the uncompressed size.
                        const std::size_t usable = std::min<std::size_t>(Le(&ex[2], 2), h.extraLength - 4u);
                        if (usable >= 8)
                            cu = static_cast<std::int64_t>(Le(&ex[4], 8));
                        if (usable >= 16)
                            cc = static_cast<std::int64_t>(Le(&ex[12], 8));
                    }
                }
            } else {
                // For other versions, a name reaching the end of the file drops the entry.
                if (P + h.nameLength >= L)
                    continue;
                std::vector<std::uint8_t> nb(h.nameLength + 1u, 0);
                f.Read(nb.data(), h.nameLength);
                info.strFileName = WidenEntryName(nb.data(), h.nameLength);
            }
            info.nCompressedSize = cc;
            info.nUncompressedSize = cu;
            info.nHeaderOffset = offsets[i];
            target.OnScanEntry(info);
        }
        target.OnScanProgress(1000);
        return true;
    }
};

// Makes one forward pass. Search slides a 4-byte window byte by byte, and Header parses each local
// header it finds and moves the position past that header's data.
struct Advanced {
    ArchiveReader f;
    std::vector<RecoveredEntry>& out;
    std::int64_t L = 0;

    // Reads width bytes; false when fewer were delivered.
    bool Field(std::uint64_t& v, int width) {
        std::uint8_t b[8] = {};
        const bool full = f.Read(b, static_cast<std::size_t>(width)) == static_cast<std::size_t>(width);
        v = Le(b, width);
        return full;
    }
    // Ignores short reads; missing bytes count as zero.
    std::uint64_t Value32() {
        std::uint8_t b[4] = {};
        f.Read(b, 4);
        return Le(b, 4);
    }

    void Search() {
        L = f.GetLength();
        f.Seek(0);
        for (;;) {
            const std::int64_t pos = f.GetPosition();
            if (pos >= L)
                break;
            // Stepping back 3 bytes makes each 4-byte window start one byte after the previous
            // one, so a signature at any offset is found.
            if (pos > 3)
                f.Seek(pos - 3);
            std::uint8_t w[4];
            // A short read only happens in files under four bytes. It leaves the position at the
            // end, so the loop then stops.
            if (f.Read(w, 4) < 4)
                continue;
            // A header cut by the end of the file ends the whole search.
            if (IsSig(w, 3, 4) && !Header(f.GetPosition() - 4))
                break;
        }
    }

    bool Header(std::int64_t sigOffset) {
        std::uint64_t ver, flags, method, time, date, crc, cs, us, nl, el;
        // The fields follow the local header order after the signature. Any short field means the
        // header is cut.
        if (!Field(ver, 2) || !Field(flags, 2) || !Field(method, 2) || !Field(time, 2) || !Field(date, 2) ||
            !Field(crc, 4) || !Field(cs, 4) || !Field(us, 4) || !Field(nl, 2) || !Field(el, 2))
            return false;
        std::vector<std::uint8_t> name(nl + 2, 0);
        if (f.Read(name.data(), nl) < nl)
            return false;
        const std::int64_t D = f.GetPosition();
        const std::uint64_t headerCs = cs, headerUs = us;
        // Zero sizes with method 8 or flag bit 3 send a byte-by-byte search forward from the data.
        // The next local header gives up with the sizes still zero, while a descriptor supplies
        // the sizes that follow its CRC.
        if (cs == 0 && us == 0 && (method == 8 || (flags & 8))) {
            for (;;) {
                const std::int64_t pos = f.GetPosition();
                if (pos >= L)
                    break;
                if (pos > 4)
                    f.Seek(pos - 3);
                std::uint8_t w[4];
                if (f.Read(w, 4) < 4)
                    continue;
                if (IsSig(w, 3, 4))
                    break;
                if (IsSig(w, 7, 8)) {
                    Value32();
                    cs = Value32();
                    us = Value32();
                    break;
                }
            }
            // Whatever the search found, reading resumes where the data starts.
            f.Seek(D);
        }
        std::uint64_t skip = cs;
        // Either size holding the marker switches to the ZIP64 extra, read from just after the
        // name. The position is then restored.
        if (headerCs == 0xFFFFFFFFu || headerUs == 0xFFFFFFFFu) {
            // Only bytes that are in the file count: a value cut by the end of the file is not there.
            std::vector<std::uint8_t> ex(el + 1, 0);
            const std::uint64_t got = f.Read(ex.data(), el);
            f.Seek(D);
            std::uint64_t usable = 0;
            // The usable length is the declared data size capped by the bytes delivered. For
            // example, 12 bytes delivered with 16 declared leave 8, which is enough for the
            // uncompressed size only.
            if (got >= 4 && Le(ex.data(), 2) == 1)
                usable = std::min<std::uint64_t>(Le(&ex[2], 2), got - 4);
            if (usable >= 8)
                us = Le(&ex[4], 8);
            // A compressed size that is not the marker is a real size; the marker without a value is unknown.
            if (headerCs == 0xFFFFFFFFu)
                skip = usable >= 16 ? (cs = Le(&ex[12], 8)) : 0;
        }
        // An entry with both sizes zero is not recorded. The position stays after the name, so the
        // search resumes inside the extra area.
        if (cs == 0 && us == 0)
            return true;
        RecoveredEntry e;
        std::memset(&e, 0, sizeof e);
        // The recovered entry holds 32-bit sizes, so larger ZIP64 values are clamped to
        // 0xFFFFFFFF.
        e.nCompressedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(cs, 0xFFFFFFFFu));
        e.nUncompressedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(us, 0xFFFFFFFFu));
        const std::u16string dt = FormatDosDateTime(static_cast<std::uint16_t>(date), static_cast<std::uint16_t>(time));
        // Copies at most 59 date units and 1023 name units. The memset leaves the rest zero, so
        // each field stays terminated.
        for (std::size_t i = 0; i < dt.size() && i < 59; ++i)
            e.szDateTime[i] = dt[i];
        std::u16string text = WidenEntryName(name.data(), nl);
        std::replace(text.begin(), text.end(), u'/', u'\\');
        for (std::size_t i = 0; i < text.size() && i < 1023; ++i)
            e.szFileName[i] = text[i];
        f.Seek(f.GetPosition() + static_cast<std::int64_t>(el));
        // The data offset is taken after the extra area is skipped.
        e.nDataOffset = f.GetPosition();
        e.nHeaderOffset = sigOffset;
        out.push_back(e);
        // A skip beyond the end of the file ends the search; keep the position arithmetic from overflowing.
        const std::int64_t here = f.GetPosition();
        // For example, with L = 1000, here = 900 and skip = 150, the skip reaches 100 bytes or
        // more, so the position becomes 1000 and the search ends.
        f.Seek(skip >= static_cast<std::uint64_t>(std::max<std::int64_t>(L - here, 0))
                   ? std::max(L, here)
                   : here + static_cast<std::int64_t>(skip));
        return true;
    }
};

} // namespace

bool StandardScan(ByteSource& source, ScanTarget& target, const std::atomic<int>& running, std::int64_t startOffset,
                  std::int64_t endOffset, std::vector<std::int64_t>& offsets) {
    // The reader starts unopened and is opened on the source before either pass.
    Standard s{{}, target, running, offsets};
    s.f.Open(source);
    // Any exception, such as an injected read error, yields false. Offsets and entries reported so
    // far remain with the caller.
    try {
        return s.Scan(startOffset, endOffset);
    } catch (...) {
        return false;
    }
}

bool AdvancedScan(ByteSource& source, std::vector<RecoveredEntry>& out) {
    Advanced a{{}, out};
    a.f.Open(source);
    // The output is cleared first. On an exception, the entries found before the failure stay in
    // it.
    out.clear();
    try {
        a.Search();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace zr::reference
