// The JSON reader for outside data: what it reads, the lookups that cannot fail, and the
// hostile texts it must refuse without crashing.
#include <gtest/gtest.h>

#include "engine/io/Json.h"

using engine::JsonDocument;
using engine::JsonLimits;
using engine::JsonValue;

namespace {

TEST(Json, ReadsAllKindsOfValues) {
    auto doc = JsonDocument::parse(
        "\xEF\xBB\xBF{\"s\": \"a\\\"b\\\\\\/\\n\\u00e9\\u4e2d\\ud83d\\ude00\", \"n\": -12.5e1, \"i\": 9007199254740993,"
        " \"t\": true, \"f\": false, \"z\": null, \"a\": [1, [], {}, \"x\"], \"o\": {\"k\": {\"deep\": 3}},"
        " \"big\": -9223372036854775808, \"\xE7\x89\x99\": 1.0}  ");
    ASSERT_TRUE(doc.ok()) << doc.error();
    JsonValue root = doc.root();
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 10u);
    EXPECT_EQ(root.keyAt(0), "s");
    EXPECT_EQ(root.keyAt(9), "\xE7\x89\x99");
    EXPECT_EQ(*root.string("s"), "a\"b\\/\n\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_DOUBLE_EQ(*root.number("n"), -125);
    EXPECT_EQ(root.integer("n"), -125);  // a whole value written with an exponent
    EXPECT_EQ(*root.integer("i"), 9007199254740993);  // exact beyond double's 2^53
    EXPECT_EQ(*root.integer("big"), INT64_MIN);
    EXPECT_EQ(root.integer("\xE7\x89\x99"), 1);
    EXPECT_EQ(root.boolean("t"), true);
    EXPECT_EQ(root.boolean("f"), false);
    EXPECT_TRUE(root.member("z").isNull());
    JsonValue a = root.array("a");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a.at(0).asInt(), 1);
    EXPECT_TRUE(a.at(1).isArray());
    EXPECT_EQ(a.at(1).size(), 0u);
    EXPECT_TRUE(a.at(2).isObject());
    EXPECT_EQ(a.at(3).asString(), "x");
    EXPECT_EQ(root.object("o").object("k").integer("deep"), 3);
}

TEST(Json, WrongTypesAndMissingPartsReadAsMissing) {
    auto doc = JsonDocument::parse(R"({"data": "text", "list": {"0": 1}, "num": "7", "frac": 2.5, "huge": 1e300,
                                       "dup": 1, "dup": "last"})");
    ASSERT_TRUE(doc.ok()) << doc.error();
    JsonValue root = doc.root();
    EXPECT_FALSE(root.object("data").exists());
    EXPECT_FALSE(root.object("data").string("p_content"));
    EXPECT_FALSE(root.object("nothing").object("deeper").string("x"));
    EXPECT_FALSE(root.array("list").exists());
    EXPECT_FALSE(root.array("list").at(0).exists());
    EXPECT_FALSE(root.integer("num"));  // text is not a number
    EXPECT_FALSE(root.string("frac"));
    EXPECT_FALSE(root.integer("frac"));
    EXPECT_FALSE(root.integer("huge"));
    EXPECT_DOUBLE_EQ(*root.number("huge"), 1e300);
    EXPECT_FALSE(root.boolean("num"));
    EXPECT_EQ(root.string("dup"), "last");
    EXPECT_FALSE(root.at(0).exists());
    EXPECT_EQ(root.keyAt(99), "");
    // A failed parse has a missing root, so every lookup on it is missing too.
    auto bad = JsonDocument::parse("{");
    EXPECT_FALSE(bad.root().exists());
    EXPECT_FALSE(bad.root().object("data").string("p_content"));
    EXPECT_EQ(bad.root().size(), 0u);
}

TEST(Json, MalformedTextIsAnErrorWithItsOffset) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "offset 0: unexpected end of text"},
        {"   ", "offset 3: unexpected end of text"},
        {"nul", "offset 0: unexpected character"},
        {"[1,]", "offset 3: unexpected character"},
        {"[1 2]", "offset 3: expected ',' or ']'"},
        {"{\"a\" 1}", "offset 5: expected ':'"},
        {"{\"a\":1,}", "offset 7: expected a member name"},
        {"{1:1}", "offset 1: expected a member name"},
        {"{\"a\":1]", "offset 6: expected ',' or '}'"},
        {"[1] [2]", "offset 4: text after the value"},
        {" \xEF\xBB\xBF" "1", "offset 1: unexpected character"},  // a BOM only at the very start
        {"01", "offset 1: text after the value"},
        {"-", "offset 1: malformed number"},
        {"1.", "offset 2: malformed number"},
        {"1e+", "offset 3: malformed number"},
        {"1e999", "offset 0: number out of range"},
        {"\"abc", "offset 4: unterminated string"},
        {"\"a\nb\"", "offset 2: control character in a string"},
        {"\"\\x\"", "offset 1: invalid escape"},
        {"\"\\u12g4\"", "offset 3: malformed \\u escape"},
        {"\"\\ud800\"", "offset 7: unpaired surrogate"},
        {"\"\\ud800\\u0041\"", "offset 7: unpaired surrogate"},
        {"\"\\udc00\"", "offset 1: unpaired surrogate"},
        {std::string("\"a\0b\"", 5), "offset 2: control character in a string"},
    };
    for (const auto& c : cases) {
        auto doc = JsonDocument::parse(c.text);
        EXPECT_FALSE(doc.ok()) << c.text;
        EXPECT_EQ(doc.error(), c.error) << c.text;
    }
}

TEST(Json, InvalidUtf8IsRefused) {
    const char* texts[] = {
        "\"\x80\"",              // lone continuation byte
        "\"\xC3\"",              // cut-off sequence before the quote
        "\"\xC0\xAF\"",          // overlong '/'
        "\"\xE0\x80\xAF\"",      // overlong, three bytes
        "\"\xED\xA0\x80\"",      // an encoded surrogate
        "\"\xF4\x90\x80\x80\"",  // above U+10FFFF
        "\"\xFF\"",
        "{\"\xE4\xB8\":1}",      // in a member name
    };
    for (const char* t : texts) {
        auto doc = JsonDocument::parse(t);
        EXPECT_FALSE(doc.ok()) << t;
        EXPECT_NE(doc.error().find("invalid UTF-8"), std::string::npos) << doc.error();
    }
    EXPECT_TRUE(JsonDocument::parse("\"\xF0\x9F\xA6\xB7 \xE7\x89\x99\"").ok());
}

TEST(Json, LimitsOfDepthSizeAndCountAreErrors) {
    // 150 000 open brackets of either kind: refused at the depth limit, without recursion.
    for (const char* open : {"[", "{\"a\":"}) {
        std::string text;
        for (int i = 0; i < 150'000; ++i) text += open;
        auto doc = JsonDocument::parse(text);
        EXPECT_FALSE(doc.ok());
        EXPECT_NE(doc.error().find("nesting deeper than 64"), std::string::npos) << doc.error();
    }
    // The limit itself is allowed, one more is not.
    JsonLimits shallow;
    shallow.maxDepth = 3;
    EXPECT_FALSE(JsonDocument::parse("[[{\"a\":[]}]]", shallow).ok());
    EXPECT_TRUE(JsonDocument::parse("[[{\"a\":1}]]", shallow).ok());
    // Deep but well-formed, within a raised limit: read with no recursion.
    JsonLimits deep;
    deep.maxDepth = 200'000;
    std::string nested = std::string(150'000, '[') + "7" + std::string(150'000, ']');
    auto doc = JsonDocument::parse(nested, deep);
    ASSERT_TRUE(doc.ok()) << doc.error();
    JsonValue v = doc.root();
    for (int i = 0; i < 150'000; ++i) v = v.at(0);
    EXPECT_EQ(v.asInt(), 7);

    // 9 MiB is over the default 8 MiB before any byte is read.
    std::string big = "\"" + std::string(9u << 20, 'x') + "\"";
    doc = JsonDocument::parse(big);
    EXPECT_FALSE(doc.ok());
    EXPECT_NE(doc.error().find("over the limit of 8388608"), std::string::npos) << doc.error();

    JsonLimits few;
    few.maxValues = 3;
    EXPECT_TRUE(JsonDocument::parse("[1,2]", few).ok());
    doc = JsonDocument::parse("[1,2,3]", few);
    EXPECT_FALSE(doc.ok());
    EXPECT_NE(doc.error().find("more than 3 values"), std::string::npos) << doc.error();
}

}  // namespace
