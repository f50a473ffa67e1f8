// The deflate data is read again in pieces with zlib, which stops at each block's end when asked to.
#include "recover/salvage/DamageLocator.h"

#include "recover/decode/DecoderFactory.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace zr::recover {

namespace {

constexpr std::size_t kPiece = 64 * 1024;
// Decoding runs on a little past the byte where the engine's decoder failed: zlib reads its input differently.
constexpr std::int64_t kPastFailure = 64;

} // namespace

std::uint64_t DamageLocator::GoodPrefix(const EntryHeader& header, const EntryOutcome& outcome) {
    const std::uint64_t decoded = outcome.decodedBytes;
    if (decoded == 0 || header.Encrypted())
        return 0;
    if (header.fields.method != kMethodDeflate)
        return outcome.reason == EntryReason::CutOff ? decoded : 0;
    const std::int64_t size = m_source.Size();
    const std::int64_t stated = outcome.extentKnown      ? static_cast<std::int64_t>(outcome.compressedSize)
                                : header.SizesDeferred() ? size
                                                         : static_cast<std::int64_t>(header.compressedSize);
    const std::int64_t end =
        outcome.failedAt >= header.dataStart ? outcome.failedAt + 1 : std::min(size, header.dataStart + stated);
    // A zero run marks the damage, so zlib's output from the bytes before it is right, capped by
    // what the engine decoded: with decoded 5000 and 3000 inflated up to the run, 3000 are vouched
    // for.
    if (const std::optional<std::int64_t> zeros = FirstZeroRun(header.dataStart, end))
        return std::min(decoded, Inflate(header.dataStart, *zeros).output);
    if (!m_running())
        return 0;
    // With no zero run and the archive cut, the data simply stops, so every decoded byte lies
    // before the damage.
    if (outcome.reason == EntryReason::CutOff)
        return decoded;
    // Only blocks that ended before the failure count, since the block under way may already hold
    // damaged bytes; kPastFailure lets zlib reach the failing byte.
    if (outcome.failedAt >= header.dataStart)
        return std::min(decoded, Inflate(header.dataStart, std::min(size, end + kPastFailure)).atBlockStart);
    return 0;
}

std::optional<std::int64_t> DamageLocator::FirstZeroRun(std::int64_t from, std::int64_t to) {
    std::vector<std::uint8_t> piece(kPiece);
    std::int64_t runStart = from;
    std::size_t run = 0;
    // run and runStart carry across pieces, so a run split between two reads still counts.
    for (std::int64_t at = from; at < to && m_running();) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(to - at, kPiece));
        std::size_t got = 0;
        try {
            got = m_source.ReadAt(at, piece.data(), want);
        } catch (const SourceReadError&) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < got; ++i) {
            if (piece[i] != 0) {
                run = 0;
                continue;
            }
            if (run++ == 0)
                runStart = at + static_cast<std::int64_t>(i);
            // E.g. zeros at offsets 100 to 131 return 100 once byte 131 is read.
            if (run == kZeroRun)
                return runStart;
        }
        // A short read means the source ends there.
        if (got < want)
            break;
        at += static_cast<std::int64_t>(got);
    }
    return std::nullopt;
}

DamageLocator::Pass DamageLocator::Inflate(std::int64_t from, std::int64_t to) {
    Pass pass;
    z_stream stream{};
    // Negative window bits make zlib read raw deflate with no zlib header.
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return pass;
    std::vector<std::uint8_t> in(kPiece);
    std::vector<std::uint8_t> out(kPiece);
    std::int64_t at = from;
    while (m_running()) {
        if (stream.avail_in == 0) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(to - at, kPiece));
            std::size_t got = 0;
            try {
                got = want == 0 ? 0 : m_source.ReadAt(at, in.data(), want);
            } catch (const SourceReadError&) {
                got = 0;
            }
            if (got == 0)
                break;
            at += static_cast<std::int64_t>(got);
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const uInt before = stream.avail_in;
        // Z_BLOCK makes inflate return at each block's end; bit 128 of data_type then says it
        // stopped right after an end-of-block code, so total_out counts whole blocks only.
        const int rc = ::inflate(&stream, Z_BLOCK);
        if ((stream.data_type & 128) != 0)
            pass.atBlockStart = stream.total_out;
        const bool moved = stream.avail_in != before || stream.avail_out != out.size();
        // A full output buffer returns Z_OK and the loop goes on reusing it; stream end, a data
        // error or a call that moves nothing ends the pass.
        if (rc != Z_OK || !moved)
            break;
    }
    // A stopped pass reports nothing, so GoodPrefix vouches for no byte.
    pass.output = m_running() ? stream.total_out : 0;
    if (!m_running())
        pass.atBlockStart = 0;
    ::inflateEnd(&stream);
    return pass;
}

} // namespace zr::recover
