// Inflate that only counts and checksums: output goes through a scratch buffer of the calling thread.
#include "recover/decode/CheckpointInflater.h"

#include <algorithm>
#include <array>
#include <climits>

namespace zr::recover {

namespace {

// One 32 KiB buffer per thread, shared by every inflater on that thread. Its bytes are used only
// inside the Feed loop, before the next inflate call writes over them.
std::span<std::uint8_t> Scratch() {
    thread_local std::array<std::uint8_t, 32 * 1024> scratch;
    return scratch;
}

} // namespace

// A negative window size selects raw deflate with a 32 KiB window and no zlib header or trailer. A
// failed init leaves the decoder Failed, so Feed returns at once.
CheckpointInflater::CheckpointInflater(std::uint64_t expectedSize) : m_expected(expectedSize) {
    m_ready = ::inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    if (!m_ready)
        m_state = TrialState::Failed;
}

// Reachable only through Clone. m_record is not copied, so a clone records nothing until Record is
// called on it.
CheckpointInflater::CheckpointInflater(const CheckpointInflater& other, CopyTag)
    : m_expected(other.m_expected), m_produced(other.m_produced), m_crc(other.m_crc), m_unused(other.m_unused),
      m_state(other.m_state), m_reference(other.m_reference), m_following(other.m_following),
      m_agreeing(other.m_agreeing) {
    // inflateCopy duplicates the whole state, window included. A failed copy makes the clone
    // Failed, not the original.
    m_ready = other.m_ready && ::inflateCopy(&m_stream, const_cast<z_stream*>(&other.m_stream)) == Z_OK;
    if (!m_ready)
        m_state = TrialState::Failed;
}

CheckpointInflater::~CheckpointInflater() {
    if (m_ready)
        ::inflateEnd(&m_stream);
}

// The comparison starts over, matching output against reference at the same absolute offset,
// m_produced.
void CheckpointInflater::Follow(std::span<const std::uint8_t> reference) {
    m_reference = reference;
    m_following = true;
    m_agreeing = 0;
}

// Called before m_produced advances, so start is the offset of output's first byte. With a 5-byte
// output whose last two bytes match, at steps 5→4→3 and stops where the bytes differ, leaving
// m_agreeing at 2.
void CheckpointInflater::Compare(std::span<const std::uint8_t> output) {
    const std::uint64_t start = m_produced;
    const std::size_t comparable =
        start >= m_reference.size()
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(output.size(), m_reference.size() - start));
    const std::uint8_t* expected = m_reference.data() + start;
    if (comparable == output.size() && std::equal(output.begin(), output.end(), expected)) {
        m_agreeing += output.size();
        return;
    }
    // The agreeing run starts after the last byte that differs (or that the reference does not have).
    std::size_t at = output.size();
    // The at <= comparable test stops the run at bytes the reference lacks. With 20 bytes of
    // output and only 10 comparable, at stays 20 and m_agreeing drops to 0.
    while (at > 0 && at <= comparable && output[at - 1] == expected[at - 1])
        --at;
    m_agreeing = output.size() - at;
}

std::unique_ptr<TrialDecoder> CheckpointInflater::Clone() const {
    return std::unique_ptr<TrialDecoder>(new CheckpointInflater(*this, CopyTag{}));
}

// A decoder that has ended or failed takes nothing more, and Feed returns its final state.
TrialState CheckpointInflater::Feed(std::span<const std::uint8_t> in) {
    if (m_state != TrialState::More)
        return m_state;
    const std::span<std::uint8_t> out = Scratch();
    m_stream.next_in = const_cast<Bytef*>(in.data()); // zlib does not write through next_in
    m_stream.avail_in = static_cast<uInt>(in.size());
    while (true) {
        m_stream.next_out = out.data();
        m_stream.avail_out = static_cast<uInt>(out.size());
        const int rc = ::inflate(&m_stream, Z_NO_FLUSH);
        const std::size_t produced = out.size() - m_stream.avail_out;
        if (m_record != nullptr)
            m_record->insert(m_record->end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
        if (m_following)
            Compare(out.first(produced));
        m_produced += produced;
        m_crc = static_cast<std::uint32_t>(::crc32(m_crc, out.data(), static_cast<uInt>(produced)));
        // Any output past the expected size fails the trial. Z_BUF_ERROR only means inflate could
        // not progress with what it had, so it does not count as an error.
        if (m_produced > m_expected || (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)) {
            m_state = TrialState::Failed;
            break;
        }
        if (rc == Z_STREAM_END) {
            m_state = TrialState::End;
            // The input bytes left after the stream's end make up Unused.
            m_unused = m_stream.avail_in;
            break;
        }
        // A full scratch buffer may leave output pending in zlib, so the loop goes on. It stops
        // once input is gone and the buffer was not filled, or early on convergence, with input
        // possibly unconsumed and the state still More.
        if ((m_stream.avail_in == 0 && m_stream.avail_out != 0) || Converged())
            break;
    }
    return m_state;
}

} // namespace zr::recover
