/*
 * Checks how property list XML turns into a tree of Value, how such a tree reads as other types,
 * and how base-64 text is coded and refused. The parser tests are tables: helpers wrap a fragment
 * in a full document or build the expected tree, and a loop compares both the result and the
 * number of logged errors. The file test changes the shared FileUtils instance, so it must put the
 * old settings back for whatever runs later in the same process.
 */
#include <gtest/gtest.h>

#include "ServicesSupport.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

using namespace engine;
using enginetest::LogCapture;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>";
}

struct GoodCase {
    const char* name;
    std::string body;
    Value expected;
};

Value dict(std::initializer_list<std::pair<const std::string, Value>> entries) {
    return Value(Value::Dictionary(entries));
}
// Empty braces give an array with no items, not an array holding one null Value; the empty array
// case relies on this.
Value array(std::initializer_list<Value> items) { return Value(Value::Array(items)); }

TEST(PropertyList, ReadsEveryValueType) {
    const std::vector<GoodCase> cases = {
        {"string", "<string>gravity &amp; radius</string>", Value("gravity & radius")},
        {"blank string keeps its spaces", "<string>  </string>", Value("  ")},
        {"empty string", "<string/>", Value("")},
        {"cdata", "<string><![CDATA[a<b]]></string>", Value("a<b")},
        {"integer", "<integer> -42 </integer>", Value(int64_t{-42})},
        {"large integer", "<integer>9000000000</integer>", Value(int64_t{9000000000})},
        {"real", "<real>0.25</real>", Value(0.25)},
        {"real exponent", "<real>1e+02</real>", Value(100.0)},
        {"true", "<true/>", Value(true)},
        {"false", "<false/>", Value(false)},
        {"date kept as text", "<date>2024-05-01T10:00:00Z</date>", Value::date("2024-05-01T10:00:00Z")},
        {"data from base-64", "<data>\n  aGVs\n  bG8=\n</data>", Value::data({'h', 'e', 'l', 'l', 'o'})},
        {"empty data", "<data></data>", Value::data({})},
        {"empty dict", "<dict/>", dict({})},
        {"empty array", "<array></array>", array({})},
        {"nested", "<dict><key>maxParticles</key><integer>50</integer>"
                   "<key>list</key><array><real>1.5</real><string>x</string><dict/></array>"
                   "<key>on</key><true/></dict>",
         dict({{"maxParticles", Value(50)},
               {"list", array({Value(1.5), Value("x"), dict({})})},
               {"on", Value(true)}})},
        {"repeated key keeps the last", "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
         dict({{"a", Value(2)}})},
        {"comments are skipped", "<dict><!-- c --><key>a</key><!-- c --><string>b</string></dict>",
         dict({{"a", Value("b")}})},
        {"empty plist", "", Value()},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Value v = parsePropertyList(plist(c.body));
        EXPECT_EQ(v, c.expected) << c.name;
        // The empty plist case expects a null Value, which is also what a failed parse returns.
        // Only the error count tells the two apart.
        EXPECT_EQ(log.errors(), 0) << c.name;
    }
}

TEST(PropertyList, MalformedInputGivesNullAndOneLoggedError) {
    // The cut at 120 characters falls inside the DOCTYPE, before the plist element begins. The
    // wrong root case skips plist(), so a dict stands where the plist element belongs. Twenty
    // nines exceed the int64_t maximum of about 9.2e18.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not XML", "this is not xml"},
        {"empty input", ""},
        {"cut off", plist("<dict><key>a</key><string>b</string>").substr(0, 120)},
        {"wrong root", "<dict><key>a</key><true/></dict>"},
        {"two top values", plist("<true/><false/>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>a</string></dict>")},
        {"bad integer", plist("<integer>12abc</integer>")},
        {"integer overflow", plist("<integer>99999999999999999999</integer>")},
        {"empty integer", plist("<integer/>")},
        {"bad real", plist("<real>fast</real>")},
        {"bad base-64", plist("<data>@@@@</data>")},
        {"bad base-64 padding", plist("<data>aGVsbG8===</data>")},
        {"unknown element", plist("<dict><key>a</key><color>red</color></dict>")},
        {"element inside a string", plist("<string>a<b/></string>")},
        {"too deep", plist([] {
             // The 1000 arrays are all closed again, so the text is well formed and only its depth
             // can be the reason for refusing it.
             std::string s;
             for (int i = 0; i < 1000; ++i) s += "<array>";
             for (int i = 0; i < 1000; ++i) s += "</array>";
             return s;
         }())},
    };
    for (const auto& [name, text] : cases) {
        LogCapture log;
        Value v = parsePropertyList(text, name);
        EXPECT_TRUE(v.isNull()) << name;
        // Exactly one error: a failure deep in the tree must neither go unreported nor be logged
        // again by each level above it.
        EXPECT_EQ(log.errors(), 1) << name;
    }
}

TEST(PropertyList, ReadsFilesThroughTheSearchPaths) {
    enginetest::TempDir res;
    auto* fu = FileUtils::getInstance();
    std::string savedRoot = fu->getResourceRoot();
    // Plain auto takes a copy, so the saved list survives the clearSearchPaths() call below.
    auto savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(res.path());
    fu->clearSearchPaths();
    fu->addSearchPath("particle");
    enginetest::writeFile(res / "particle/xiaoxing.plist",
                          plist("<dict><key>duration</key><real>-1</real>"
                                "<key>textureFileName</key><string>xing.png</string></dict>"));
    // The bare name is found only by joining root, search path and name: the temporary folder,
    // then particle, then the file.
    Value v = readPropertyList("xiaoxing.plist");
    EXPECT_EQ(v["duration"].asFloat(), -1.0f);
    EXPECT_EQ(v["textureFileName"].asString(), "xing.png");
    {
        LogCapture log;
        EXPECT_TRUE(readPropertyList("missing.plist").isNull());
        EXPECT_EQ(log.errorsContaining("missing.plist"), 1);
    }
    // The checks above are all EXPECT, which carry on after a failure, so this restoring still
    // runs. A failed ASSERT would return before it and leave the temporary root in place.
    fu->setResourceRoot(savedRoot);
    fu->clearSearchPaths();
    for (const auto& p : savedPaths) fu->addSearchPath(p);
}

TEST(Value, ReadsAsOtherTypesWhereThatIsPlain) {
    Value d = dict({{"i", Value(3)}, {"r", Value(2.75)}, {"s", Value("12")}, {"b", Value(true)},
                    {"t", Value("yes")}, {"x", Value("x")}, {"big", Value(1e300)}});
    EXPECT_EQ(d["i"].asDouble(), 3.0);
    // The fraction is dropped; rounding would give 3.
    EXPECT_EQ(d["r"].asInt(), 2);
    EXPECT_EQ(d["s"].asInt(), 12);
    EXPECT_EQ(d["s"].asFloat(), 12.0f);
    EXPECT_EQ(d["b"].asInt(), 1);
    EXPECT_TRUE(d["t"].asBool());
    EXPECT_TRUE(d["i"].asBool());
    EXPECT_EQ(d["x"].asInt(7), 7);
    // 1e300 is far outside the range, so the result is held at the int32 maximum. A plain cast of
    // such a double is undefined in C++.
    EXPECT_EQ(d["big"].asInt32(), 2147483647);
    EXPECT_EQ(d["i"].asString(), "3");
    EXPECT_EQ(d["r"].asString(), "2.75");
    // Missing entries and wrong shapes read as the fallback, never fail.
    EXPECT_TRUE(d["missing"].isNull());
    EXPECT_EQ(d["missing"].asInt(5), 5);
    // Looking up a key in an integer gives null rather than failing, so lookups can be chained
    // without checking each step.
    EXPECT_TRUE(d["i"]["deeper"].isNull());
    EXPECT_TRUE(d[size_t{0}].isNull());
    EXPECT_TRUE(d["i"].asArray().empty());
    // Still the seven entries built above: asking for a missing key must not insert it, as
    // operator[] of std::map would.
    EXPECT_EQ(d.size(), 7u);
}

TEST(Base64, RoundTripsAndRefusesBadText) {
    // Lengths 0 to 4 cover every remainder by 3, and so two, one and no padding signs. The last
    // string gets its length explicitly because its first byte is zero and would otherwise end it.
    for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
        std::string enc = encodeBase64(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        auto dec = decodeBase64(enc);
        // This tests that decoding succeeded, not that it gave bytes: the empty string must yield
        // an empty result. It also guards the dereference below.
        ASSERT_TRUE(dec) << enc;
        EXPECT_EQ(std::string(dec->begin(), dec->end()), s);
    }
    // A known text pins the alphabet and padding, since a mistake shared by encoder and decoder
    // would still pass the round trip.
    EXPECT_EQ(encodeBase64(reinterpret_cast<const uint8_t*>("hello"), 5), "aGVsbG8=");
    // In order: a lone character, nine characters with one padding sign too many, padding in the
    // middle, a character outside the alphabet, and nothing but padding.
    for (const char* bad : {"a", "aGVsbG8==", "aG=VsbG8", "aGV*", "===="}) EXPECT_FALSE(decodeBase64(bad)) << bad;
}

}  // namespace
