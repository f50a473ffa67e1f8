// The in-memory step decoder and the streaming deflate and Deflate64 decoders on hand-made bit streams: stored,
// fixed and dynamic blocks, Deflate64's long lengths and far distances, and each way a stream can be broken. zlib
// decodes the deflate cases too, as a check on what each case expects.
#include "DeflateBitWriter.h"
#include "recover/decode/InflateDecoder.h"
#include "recover/decode/deflate/Deflate64Decoder.h"
#include "recover/decode/deflate/MatchTrace.h"
#include "recover/decode/deflate/StepInflater.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

namespace zr::recover::test {
namespace {

// Adds stored bytes, byte-aligned, to what DeflateBitWriter writes.
class BitWriter : public DeflateBitWriter {
public:
    BitWriter& Bytes(const std::string& bytes) {
        AlignToByte();
        for (const char c : bytes)
            Bits(static_cast<std::uint8_t>(c), 8);
        return *this;
    }
    std::vector<std::uint8_t> Done() const { return DeflateBitWriter::Bytes(); }
};

// A stored block's header and bytes; complement: what its length check holds.
void Stored(BitWriter& w, bool final, const std::string& bytes, std::optional<std::uint32_t> complement = {}) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    w.Bits(final, 1).Bits(0, 2).AlignToByte().Bits(length, 16).Bits(complement.value_or(~length & 0xFFFF), 16);
    w.Bytes(bytes);
}

// A distance of the fixed code.
void FixedDistance(BitWriter& w, int code, std::uint32_t extra, int extraBits) {
    w.Code(static_cast<std::uint32_t>(code), 5).Bits(extra, extraBits);
}

// Canonical codes of the given lengths, as a dynamic header describes them.
std::vector<std::uint32_t> Canonical(const std::vector<int>& lengths) {
    std::array<std::uint32_t, 17> count{};
    for (const int length : lengths)
        ++count[static_cast<std::size_t>(length)];
    count[0] = 0;
    std::array<std::uint32_t, 17> next{};
    for (std::size_t length = 1, code = 0; length <= 16; ++length) {
        code = (code + count[length - 1]) << 1;
        next[length] = static_cast<std::uint32_t>(code);
    }
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            codes[symbol] = next[static_cast<std::size_t>(lengths[symbol])]++;
    return codes;
}

// A dynamic block's header and its codes. The header lists every length on its own (no runs) with a code-length
// code that gives lengths 0..15 four bits each, unless codeLengthCode says otherwise.
struct Dynamic {
    std::vector<int> literal;  // lengths of literal/length symbols 0..n
    std::vector<int> distance; // lengths of distance symbols 0..n
    std::vector<int> codeLengthCode = std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0};

    void Header(BitWriter& w, bool final) const {
        static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        w.Bits(final, 1).Bits(2, 2);
        w.Bits(static_cast<std::uint32_t>(literal.size() - 257), 5)
            .Bits(static_cast<std::uint32_t>(distance.size() - 1), 5);
        w.Bits(19 - 4, 4);
        for (const int symbol : kOrder)
            w.Bits(static_cast<std::uint32_t>(codeLengthCode[static_cast<std::size_t>(symbol)]), 3);
        const std::vector<std::uint32_t> lengthCodes = Canonical(codeLengthCode);
        for (const std::vector<int>* lengths : {&literal, &distance})
            for (const int length : *lengths)
                w.Code(lengthCodes[static_cast<std::size_t>(length)], codeLengthCode[static_cast<std::size_t>(length)]);
    }
    void Literal(BitWriter& w, int symbol) const {
        w.Code(Canonical(literal)[static_cast<std::size_t>(symbol)], literal[static_cast<std::size_t>(symbol)]);
    }
    void Distance(BitWriter& w, int symbol) const {
        w.Code(Canonical(distance)[static_cast<std::size_t>(symbol)], distance[static_cast<std::size_t>(symbol)]);
    }
};

// Literal/length lengths: 2 bits each for the symbols given, none for the others.
std::vector<int> TwoBitCodes(std::initializer_list<int> symbols, std::size_t count = 259) {
    std::vector<int> lengths(count, 0);
    for (const int symbol : symbols)
        lengths[static_cast<std::size_t>(symbol)] = 2;
    return lengths;
}

// What one format makes of a stream: its output, or how the step decoder fails and what it wrote before.
struct Expected {
    bool applies = true;
    std::string output;
    StepInflater::Failure why = StepInflater::Failure::None;
};
Expected Decodes(std::string output) {
    return {true, std::move(output), StepInflater::Failure::None};
}
Expected Fails(StepInflater::Failure why, std::string before = "") {
    return {true, std::move(before), why};
}
const Expected kNotApplicable{false, "", StepInflater::Failure::None};

struct Case {
    std::string name;
    std::vector<std::uint8_t> stream;
    Expected deflate;
    Expected deflate64;
    // What the method-8 streaming decoder gives where it is laxer than zlib and the decoders of our own.
    std::optional<std::string> laxInflate;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> Cases() {
    using F = StepInflater::Failure;
    std::vector<Case> cases;
    const auto add = [&cases](std::string name, const BitWriter& w, Expected deflate, Expected deflate64) {
        cases.push_back({std::move(name), w.Done(), std::move(deflate), std::move(deflate64), std::nullopt});
    };
    {
        BitWriter w;
        Stored(w, false, "stored ");
        Stored(w, true, "twice");
        add("stored_blocks", w, Decodes("stored twice"), Decodes("stored twice"));
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        for (const char c : std::string("ab"))
            w.FixedSymbol(c);
        w.FixedSymbol(258); // length 4
        FixedDistance(w, 1, 0, 0);
        w.FixedSymbol(256);
        add("fixed_literals_and_overlapping_match", w, Decodes("ababab"), Decodes("ababab"));
    }
    {
        // A lone one-bit distance code is a usable code.
        const Dynamic dynamic{TwoBitCodes({'a', 'b', 256, 258}), {0, 1}};
        BitWriter w;
        dynamic.Header(w, true);
        dynamic.Literal(w, 'a');
        dynamic.Literal(w, 'b');
        dynamic.Literal(w, 258);
        dynamic.Distance(w, 1);
        dynamic.Literal(w, 256);
        add("dynamic_block", w, Decodes("ababab"), Decodes("ababab"));
    }
    {
        // Length code 285: 258 bytes in deflate, 3 plus 16 extra bits in Deflate64.
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        w.FixedSymbol('x');
        w.FixedSymbol(285);
        FixedDistance(w, 0, 0, 0);
        w.FixedSymbol(256);
        add("length_code_285_in_deflate", w, Decodes(std::string(259, 'x')), kNotApplicable);
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        w.FixedSymbol('x');
        w.FixedSymbol(285);
        w.Bits(65535, 16);
        FixedDistance(w, 0, 0, 0);
        w.FixedSymbol(256);
        add("longest_deflate64_length", w, kNotApplicable, Decodes(std::string(65539, 'x')));
    }
    {
        // Distance codes 30 and 31 reach 32769..65536 back in Deflate64 and are invalid in deflate.
        std::string before;
        for (int i = 0; before.size() < 50000; ++i)
            before += std::to_string(i) + ",";
        before.resize(50000);
        BitWriter w;
        Stored(w, false, before);
        w.Bits(1, 1).Bits(1, 2);
        w.FixedSymbol(258);
        FixedDistance(w, 30, 1000, 14); // distance 33769
        w.FixedSymbol(256);
        add("far_deflate64_distance", w, Fails(F::Code, before),
            Decodes(before + before.substr(before.size() - 33769, 4)));
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(3, 2).Bits(0, 32);
        add("block_type_3", w, Fails(F::Code), Fails(F::Code));
    }
    {
        BitWriter w;
        Stored(w, true, "abc", 0x1234);
        add("stored_length_check", w, Fails(F::Code), Fails(F::Code));
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        w.FixedSymbol('a');
        w.FixedSymbol(257); // length 3
        FixedDistance(w, 1, 0, 0);
        w.FixedSymbol(256);
        add("distance_too_far_back", w, Fails(F::Distance, "a"), Fails(F::Distance, "a"));
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        w.FixedSymbol('a');
        w.FixedSymbol('b');
        add("no_end_of_block_before_input_ends", w, Fails(F::Input, "ab"), Fails(F::Input, "ab"));
    }
    // A header that fails, followed by a body that the codes it gives would decode.
    const auto header = [&add, &cases](std::string name, const Dynamic& dynamic,
                                       std::optional<std::string> laxInflate = {}) {
        BitWriter w;
        dynamic.Header(w, true);
        for (const int symbol : {int{'a'}, int{'b'}, 256})
            if (dynamic.literal[static_cast<std::size_t>(symbol)] != 0)
                dynamic.Literal(w, symbol);
        w.Bits(0, 32);
        add(std::move(name), w, Fails(F::Code), Fails(F::Code));
        cases.back().laxInflate = std::move(laxInflate);
    };
    header("oversubscribed_literal_code", {TwoBitCodes({'a', 'b', 'c', 256, 258}), {0, 1}});
    header("incomplete_literal_code", {TwoBitCodes({'a', 256, 258}), {0, 1}}, "a");
    header("oversubscribed_distance_code", {TwoBitCodes({'a', 'b', 256, 258}), {1, 1, 1}});
    header("no_code_for_end_of_block", {TwoBitCodes({'a', 'b', 'c', 258}), {0, 1}});
    {
        Dynamic dynamic{TwoBitCodes({'a', 'b', 256, 258}), {0, 1}};
        dynamic.codeLengthCode[16] = 4; // a seventeenth four-bit code
        header("oversubscribed_code_length_code", dynamic);
    }
    return cases;
}

// The units a step decoder gives from the stream's start to its end or failure, each with the output place after it.
std::vector<std::pair<StepInflater::Unit, std::uint64_t>> Units(StepInflater& decoder) {
    decoder.Start(0, {}, nullptr);
    std::vector<std::pair<StepInflater::Unit, std::uint64_t>> units;
    StepInflater::Unit unit = StepInflater::Unit::Header;
    while (unit != StepInflater::Unit::StreamEnd && unit != StepInflater::Unit::Failed) {
        unit = decoder.Next();
        units.emplace_back(unit, decoder.Out());
    }
    return units;
}

// The step decoder from the stream's start to its end or failure; counting only, it passes the same units.
void CheckStep(const Case& c, bool deflate64, const Expected& expected) {
    StepInflater decoder(c.stream, deflate64, 1u << 20);
    const auto units = Units(decoder);
    EXPECT_EQ(decoder.Why(), expected.why);
    EXPECT_EQ(std::string(decoder.Written().begin(), decoder.Written().end()), expected.output);
    StepInflater counter(c.stream, deflate64, 1u << 20);
    counter.CountOnly();
    EXPECT_EQ(Units(counter), units);
    EXPECT_EQ(counter.Why(), expected.why);
    EXPECT_TRUE(counter.Written().empty());
    const std::optional<MatchTrace> trace = MatchTrace::Build(c.stream, deflate64, 1u << 20, 1u << 20);
    ASSERT_EQ(trace.has_value(), expected.why == StepInflater::Failure::None);
    if (trace) {
        EXPECT_EQ(std::string(trace->Output().begin(), trace->Output().end()), expected.output);
    }
}

// A streaming decoder fed the whole stream, with output space a few bytes at a time: its output at the stream's
// end, or nothing when it does not reach the end.
std::optional<std::string> Stream(Decoder& decoder, const std::vector<std::uint8_t>& stream) {
    std::array<std::uint8_t, 7> out{};
    std::string output;
    std::size_t consumed = 0;
    while (true) {
        const DecodeStep step = decoder.Step(std::span(stream).subspan(consumed), out, true);
        consumed += step.consumed;
        output.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(step.produced));
        if (step.state == DecodeState::End)
            return output;
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0))
            return std::nullopt;
    }
}

std::optional<std::string> Zlib(const std::vector<std::uint8_t>& stream) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return std::nullopt;
    std::vector<std::uint8_t> out(1u << 20);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(z.total_out));
}

std::optional<std::string> Outcome(const Expected& expected) {
    return expected.why == StepInflater::Failure::None ? std::optional(expected.output) : std::nullopt;
}

class DeflateStreams : public testing::TestWithParam<Case> {};

TEST_P(DeflateStreams, DecodeAsExpected) {
    const Case& c = GetParam();
    if (c.deflate.applies) {
        SCOPED_TRACE("as deflate");
        CheckStep(c, false, c.deflate);
        InflateDecoder inflate;
        EXPECT_EQ(Stream(inflate, c.stream), c.laxInflate ? c.laxInflate : Outcome(c.deflate));
        EXPECT_EQ(Zlib(c.stream), Outcome(c.deflate));
    }
    if (c.deflate64.applies) {
        SCOPED_TRACE("as Deflate64");
        CheckStep(c, true, c.deflate64);
        Deflate64Decoder decoder;
        EXPECT_EQ(Stream(decoder, c.stream), Outcome(c.deflate64));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeflateStreams, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Headers that decode, but that a decoder trying bit positions takes for a false start: each decodes as usual,
// and fails at its header with strict headers asked for.
TEST(StrictHeaders, RefuseWhatEncodersDoNotWrite) {
    std::vector<int> farDistances(31, 0); // up to code 30, of which only code 1 is used
    farDistances[1] = 1;
    const Dynamic kHeaders[] = {
        {TwoBitCodes({'a', 'b', 256, 258}, 288), {0, 1}}, // up to literal/length code 287
        {TwoBitCodes({'a', 'b', 256, 258}), farDistances},
    };
    for (const Dynamic& dynamic : kHeaders) {
        BitWriter w;
        dynamic.Header(w, true);
        for (const int symbol : {int{'a'}, int{'b'}, 256})
            dynamic.Literal(w, symbol);
        const std::vector<std::uint8_t> stream = w.Done();
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "as usual");
            StepInflater decoder(stream, false, 1u << 20);
            if (strict)
                decoder.StrictHeaders();
            decoder.Start(0, {}, nullptr);
            StepInflater::Unit unit = StepInflater::Unit::Header;
            while (unit != StepInflater::Unit::StreamEnd && unit != StepInflater::Unit::Failed)
                unit = decoder.Next();
            EXPECT_EQ(decoder.Why(), strict ? StepInflater::Failure::Code : StepInflater::Failure::None);
            EXPECT_EQ(std::string(decoder.Written().begin(), decoder.Written().end()), strict ? "" : "ab");
        }
    }
}

} // namespace
} // namespace zr::recover::test
