// Fuzzes the Deflate64 decoder alone. The first two bytes choose input and output piece sizes, the rest is the
// stream. Besides the sanitizers' checks: decoding in those pieces gives exactly what decoding at once gives.
#include "recover/decode/deflate/Deflate64Decoder.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zr::recover;

constexpr std::size_t kOutputCap = 4 * 1024 * 1024; // a few bits can stand for 64 KiB: bound the work per input

struct Result {
    DecodeState state = DecodeState::More;
    std::size_t consumed = 0;
    std::string output;
};

Result Decode(std::span<const std::uint8_t> stream, std::size_t inPiece, std::size_t outPiece) {
    Deflate64Decoder decoder;
    std::vector<std::uint8_t> out(outPiece);
    Result result;
    while (result.output.size() < kOutputCap) {
        const std::size_t n = std::min(inPiece, stream.size() - result.consumed);
        const DecodeStep step =
            decoder.Step(stream.subspan(result.consumed, n), out, result.consumed + n == stream.size());
        if (step.consumed > n || step.produced > out.size())
            std::abort();
        result.consumed += step.consumed;
        result.output.append(reinterpret_cast<const char*>(out.data()), step.produced);
        result.state = step.state;
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0))
            break;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    const Result whole = Decode(stream, stream.size(), 256 * 1024);
    const Result pieces = Decode(stream, 1 + data[0] % 64, 1 + std::size_t{data[1]} * 257);
    if (whole.output.size() >= kOutputCap || pieces.output.size() >= kOutputCap) {
        const std::size_t n = std::min(whole.output.size(), pieces.output.size());
        if (whole.output.compare(0, n, pieces.output, 0, n) != 0)
            std::abort();
        return 0;
    }
    // Where a corrupt stream is noticed may differ by a byte between piece sizes; its output may not.
    if (whole.state != pieces.state || whole.output != pieces.output)
        std::abort();
    if (whole.state == DecodeState::End && whole.consumed != pieces.consumed)
        std::abort();
    return 0;
}
