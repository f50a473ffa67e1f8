// ZIP's LZMA: the prefix is read first, then the raw LZMA1 stream, with or without its end marker.
#include "recover/decode/LzmaDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zr::recover {

// Nothing is set up until the 9-byte prefix is complete; m_stream stays at LZMA_STREAM_INIT until
// then.
LzmaDecoder::LzmaDecoder(std::uint64_t knownSize) : m_knownSize(knownSize) {}

// Also runs when the prefix never completed, on a stream still at LZMA_STREAM_INIT.
LzmaDecoder::~LzmaDecoder() {
    ::lzma_end(&m_stream);
}

DecodeState LzmaDecoder::StartStream() {
    // Bytes 0 and 1 are the version and are not checked; bytes 2 and 3 are the little-endian
    // properties size, and it must be 5.
    const unsigned propsSize = m_prefix[2] | (m_prefix[3] << 8);
    if (propsSize != 5)
        return DecodeState::Corrupt;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (::lzma_properties_decode(&filters[0], nullptr, m_prefix.data() + 4, 5) != LZMA_OK)
        return DecodeState::Corrupt;
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // Matches never reach back further than the data already decoded: a smaller dictionary decodes the same.
    std::uint64_t dictionary = std::min<std::uint64_t>(options->dict_size, kMaxDictionary);
    if (m_knownSize != UINT64_MAX)
        dictionary = std::min<std::uint64_t>(dictionary, std::max<std::uint64_t>(m_knownSize, 4096));
    options->dict_size = static_cast<std::uint32_t>(std::max<std::uint64_t>(dictionary, LZMA_DICT_SIZE_MIN));
    // LZMA1EXT with ALLOW_EOPM accepts an end marker even when the size is known. With knownSize
    // UINT64_MAX, only that marker can end the stream.
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, m_knownSize);
    const lzma_ret rc = ::lzma_raw_decoder(&m_stream, filters);
    // The options came from lzma_properties_decode, and this call frees them once the raw decoder
    // is set up.
    std::free(options);
    if (rc == LZMA_MEM_ERROR)
        return DecodeState::TooMuchMemory;
    if (rc != LZMA_OK)
        return DecodeState::Corrupt;
    m_started = true;
    return DecodeState::More;
}

DecodeStep LzmaDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) {
    DecodeStep step;
    if (!m_started) {
        // The prefix may come across several steps, and its bytes count as consumed even though
        // they produce no output.
        const std::size_t n = std::min(in.size(), kPrefixSize - m_prefixFilled);
        std::copy_n(in.data(), n, m_prefix.data() + m_prefixFilled);
        m_prefixFilled += n;
        step.consumed = n;
        in = in.subspan(n);
        if (m_prefixFilled < kPrefixSize)
            return step;
        // A bad prefix is reported in the same step that completed it, with the prefix bytes
        // counted as consumed.
        step.state = StartStream();
        if (step.state != DecodeState::More)
            return step;
    }
    m_stream.next_in = in.data();
    m_stream.avail_in = in.size();
    m_stream.next_out = out.data();
    m_stream.avail_out = out.size();
    const lzma_ret rc = ::lzma_code(&m_stream, inputEnds ? LZMA_FINISH : LZMA_RUN);
    // The sum includes prefix bytes already counted in this step.
    step.consumed += in.size() - m_stream.avail_in;
    step.produced = out.size() - m_stream.avail_out;
    // LZMA_BUF_ERROR leaves the state at More, so a step with no progress shows as zero consumed
    // and zero produced.
    if (rc == LZMA_STREAM_END)
        step.state = DecodeState::End;
    else if (rc == LZMA_MEM_ERROR || rc == LZMA_MEMLIMIT_ERROR)
        step.state = DecodeState::TooMuchMemory;
    else if (rc != LZMA_OK && rc != LZMA_BUF_ERROR)
        step.state = DecodeState::Corrupt;
    return step;
}

} // namespace zr::recover
