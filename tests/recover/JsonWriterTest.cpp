// JSON text of names and paths: escapes, controls as \u00XX, bytes that are not UTF-8, long texts in pieces.
#include "recover/JsonWriter.h"

#include <gtest/gtest.h>

namespace zr::recover {
namespace {

struct NameCase {
    std::u16string name;
    std::string json;
};

class JsonName : public testing::TestWithParam<NameCase> {};

// Writes one UTF-16 string as a JSON string and compares the whole text.
TEST_P(JsonName, Written) {
    JsonWriter json;
    json.Value(std::u16string_view(GetParam().name));
    EXPECT_EQ(json.Text(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonName,
                         testing::Values(NameCase{u"", "\"\""}, NameCase{u"a/b c.txt", "\"a/b c.txt\""},
                                         NameCase{u"q\"b\\s", "\"q\\\"b\\\\s\""},
                                         NameCase{u"\x01\t\n\x1F", "\"\\u0001\\u0009\\u000a\\u001f\""},
                                         NameCase{u"\x7F\x80\x9F", "\"\\u007f\\u0080\\u009f\""},
                                         NameCase{u"\xA0\xE9\xFF", "\"\xC2\xA0\xC3\xA9\xC3\xBF\""}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::to_string(info.index); });

// Valid UTF-8 sequences are kept as they are, while the lone byte that starts no valid sequence is
// written as the UTF-8 form of that byte's own value.
TEST(JsonWriter, PathBytesThatAreNotUtf8AreWidened) {
    JsonWriter json;
    json.Value(std::string_view("ok-\xC3\xA9-\xE9-\xF0\x9F\x98\x80"));
    EXPECT_EQ(json.Text(), "\"ok-\xC3\xA9-\xC3\xA9-\xF0\x9F\x98\x80\"");
}

// 100000 small objects make the inner text larger than 1 MiB, and Value(std::move(entries))
// splices that whole writer in as one value.
TEST(JsonWriter, ObjectsArraysAndSplicedPieces) {
    JsonWriter entries;
    entries.BeginArray();
    for (int i = 0; i < 100000; ++i) {
        entries.BeginObject();
        entries.Key("n");
        entries.Value(static_cast<std::int64_t>(i));
        entries.EndObject();
    }
    entries.EndArray();
    JsonWriter json;
    json.BeginObject();
    json.Key("result");
    json.Value(true);
    json.Key("entries");
    json.Value(std::move(entries));
    json.Key("size");
    // The largest uint32 must print in full, not as a negative number.
    json.Value(std::uint32_t{4294967295u});
    json.EndObject();
    const std::string text = json.Text();
    // rfind(..., 0) == 0 checks that the text begins with this prefix.
    EXPECT_EQ(text.rfind("{\"result\": true, \"entries\": [{\"n\": 0}, {\"n\": 1}, ", 0), 0u);
    EXPECT_NE(text.find("{\"n\": 99999}], \"size\": 4294967295}"), std::string::npos);
    EXPECT_GT(text.size(), std::size_t{1} << 20) << "the text spans several pieces";
}

} // namespace
} // namespace zr::recover
