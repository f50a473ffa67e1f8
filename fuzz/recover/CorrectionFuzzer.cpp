// Fuzzes the correction searches. The first byte chooses the method (stored or deflate) and the damage (one
// flipped bit, LF to CR LF, CR LF to LF, or none: the bytes taken as damaged data as they are); the second and
// third place the flip; the rest is the content. Bytes taken as they are also go, as deflate or Deflate64 data
// (the second byte chooses), through the searches for a flip, against a CRC-32 one bit off or (the third byte's
// top bit) a size a few bytes off, as a flip that shifted the output would leave it. Besides the sanitizers' checks:
// whatever a search gives back decodes to exactly the stated size and CRC-32, and a single flip in stored data is
// always found. The single flip is also searched for inside the data encrypted with the traditional cipher.
#include "recover/correct/BitFlipSearch.h"
#include "recover/correct/DecodeCheck.h"
#include "recover/correct/TextTransferUndo.h"
#include "recover/correct/TraditionalFlipSearch.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/TrialDecoder.h"
#include "recover/decode/deflate/MatchTrace.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace zr::recover;

using Bytes = std::vector<std::uint8_t>;

Bytes RawDeflate(const Bytes& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes Replace(const Bytes& bytes, const std::string& from, const std::string& to) {
    Bytes out;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.size() - at >= from.size() && std::equal(from.begin(), from.end(), bytes.begin() + at)) {
            out.insert(out.end(), to.begin(), to.end());
            at += from.size();
        } else {
            out.push_back(bytes[at++]);
        }
    }
    return out;
}

// Aborts unless data decodes to exactly size bytes with the CRC-32 crc.
void MustVerify(const Bytes& data, std::uint16_t method, std::uint32_t crc, std::uint64_t size) {
    const auto decoder = MakeTrialDecoder(method, size);
    if (decoder->Feed(data) != TrialState::End || decoder->Unused() != 0 || decoder->Produced() != size ||
        decoder->Crc() != crc)
        std::abort();
}

// The flip of bit at byte inside written as encrypted with the traditional cipher: whatever the search gives back
// decrypts and decodes to exactly the stated size and CRC-32, and the flip in small stored data is always found.
void SearchEncrypted(const Bytes& written, std::size_t byte, int bit, std::uint16_t method, std::uint32_t crc,
                     std::uint64_t size) {
    static const std::string password = "fuzz pass";
    const TraditionalKeys keys(std::span(reinterpret_cast<const unsigned char*>(password.data()), password.size()));
    Bytes encrypted = written;
    TraditionalKeys running = keys;
    for (std::uint8_t& value : encrypted) {
        const std::uint8_t plain = value;
        value ^= running.KeyByte();
        running.Update(plain);
    }
    encrypted[byte] ^= static_cast<std::uint8_t>(1u << bit);
    SearchBudget budget(SearchBudget::kNoTime, 2000, nullptr);
    const auto found = TraditionalFlipSearch(budget).Find(encrypted, keys, method, crc, size);
    // Small stored data is searched whole within the bounds.
    if (method == 0 && size <= 64 && !found)
        std::abort();
    if (found) {
        encrypted[found->byte] ^= static_cast<std::uint8_t>(1u << found->bit);
        TraditionalKeys decrypting = keys;
        decrypting.Decrypt(encrypted);
        MustVerify(encrypted, method, crc, size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t length) {
    if (length < 3)
        return 0;
    const std::uint16_t method = (input[0] & 1) != 0 ? 8 : 0;
    const int damage = (input[0] >> 1) % 4;
    const Bytes content(input + 3, input + length);
    Crc32 crc;
    crc.Update(content);
    const Bytes written = method == 8 ? RawDeflate(content) : content;
    Bytes damaged = written;
    if (damage == 0 && !damaged.empty()) {
        const std::size_t byte = (input[1] | input[2] << 8) % damaged.size();
        const int bit = input[1] % 8;
        damaged[byte] ^= static_cast<std::uint8_t>(1u << bit);
        SearchEncrypted(written, byte, bit, method, crc.Value(), content.size());
    } else if (damage == 1)
        damaged = Replace(written, "\n", "\r\n");
    else if (damage == 2)
        damaged = Replace(written, "\r\n", "\n");
    SearchBudget budget(SearchBudget::kNoTime, 4000, nullptr);
    if (damage == 0 && damaged != written) {
        const auto bit = BitFlipSearch(budget).Find(damaged, method, crc.Value(), content.size());
        if (method == 0 && !bit)
            std::abort();
        if (bit) {
            damaged[bit->byte] ^= static_cast<std::uint8_t>(1u << bit->bit);
            MustVerify(damaged, method, crc.Value(), content.size());
        }
        return 0;
    }
    if (damage == 3) {
        const std::uint16_t traced = (input[1] & 1) != 0 ? 9 : 8;
        if (const auto trace = MatchTrace::Build(content, traced == 9, 1u << 20, 1u << 16);
            trace && !trace->Output().empty()) {
            Crc32 decoded;
            decoded.Update(trace->Output());
            const bool shifted = (input[2] & 0x80) != 0;
            const std::uint32_t stated = shifted ? decoded.Value() : decoded.Value() ^ (1u << (input[2] % 32));
            const std::int64_t shift = (input[2] & 8) != 0 ? -((input[2] & 7) + 1) : (input[2] & 7) + 1;
            const std::uint64_t size =
                shifted && static_cast<std::int64_t>(trace->Output().size()) + shift > 0
                    ? static_cast<std::uint64_t>(static_cast<std::int64_t>(trace->Output().size()) + shift)
                    : trace->Output().size();
            const auto bit = BitFlipSearch(budget).Find(content, traced, stated, size);
            if (bit) {
                Bytes flipped = content;
                flipped[bit->byte] ^= static_cast<std::uint8_t>(1u << bit->bit);
                if (!DecodeCheck::Verifies(flipped, traced, stated, size))
                    std::abort();
            }
        }
    }
    for (const TextTransfer transfer : {TextTransfer::LfToCrLf, TextTransfer::CrLfToLf}) {
        const auto undone = TextTransferUndo(budget).Undo(damaged, transfer, method, written.size(), crc.Value(),
                                                          content.size(), damaged.size());
        if (undone)
            MustVerify(undone->data, method, crc.Value(), content.size());
    }
    return 0;
}
