/*
 * Feeds single script lines and words to the parser and checks what comes back and how its errors
 * are worded. splitLine cuts a line into words, which parseUntil turns into a condition and a time
 * limit; parsePoint and parseFinger take one word. On failure these three return a result that
 * tests false and put the reason into the string passed in.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/driver/ScriptParser.h"

using namespace engine::driver::script;

namespace {

// A trailing number is until's time limit only when the condition is whole without it; free
// text keeps a last number that it needs as its one word.
TEST(ScriptParser, UntilTakesATrailingLimitOnlyWhenTheConditionIsWholeWithoutIt) {
    struct Case {
        const char* line;
        const char* error;  // empty: parses
        // In seconds; 10 when the line names none.
        double limit;
        const char* text;  // label text or store value
    };
    // In "until text a 3" the 3 is the one word the text needs, so the limit stays 10; after "hi
    // there" the 2.5 can be spared and becomes the limit.
    const Case cases[] = {
        {"until exists a 3", "", 3, ""},
        {"until exists a", "", 10, ""},
        {"until text a 3", "", 10, "3"},
        {"until text a hi there 2.5", "", 2.5, "hi there"},
        {"until store k v 0", "", 0, "v"},
        {"until opacity a 255", "", 10, ""},
        {"until opacity a 255 4", "", 4, ""},
        {"until exists a b", "wrong number of words for 'exists'", 0, ""},
        {"until scene 2 -1", "until wants a time limit of 0 to 86400 seconds", 0, ""},
        {"until", "missing condition", 0, ""},
        {"until nothing 1", "unknown condition 'nothing'", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto until = parseUntil(splitLine(c.line), error);
        if (*c.error) {
            EXPECT_FALSE(until);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(until) << error;
        EXPECT_DOUBLE_EQ(until->limit, c.limit);
        EXPECT_EQ(until->condition.text, c.text);
    }
}

TEST(ScriptParser, PointsAreCoordinatesOrPathsAndFingersStayInRange) {
    std::string error;
    auto at = parsePoint("12.5,-3", error);
    ASSERT_TRUE(at);
    EXPECT_FALSE(at->path);
    EXPECT_FLOAT_EQ(at->at.x, 12.5f);
    EXPECT_FLOAT_EQ(at->at.y, -3.f);

    auto node = parsePoint("@menu/play#2", error);
    ASSERT_TRUE(node && node->path);
    EXPECT_EQ(node->path->text(), "menu/play#2");

    for (const char* bad : {"12", "1,x", ",", "@", "@a//b"}) {
        // The string is reused, so an older message must not be left to satisfy the search below.
        error.clear();
        EXPECT_FALSE(parsePoint(bad, error)) << bad;
        EXPECT_NE(error.find("bad point '" + std::string(bad) + "'"), std::string::npos) << error;
    }

    EXPECT_EQ(parseFinger("9", error), 9);
    EXPECT_FALSE(parseFinger("10", error));
    EXPECT_EQ(error, "a finger is 0-9, got '10'");
    EXPECT_FALSE(parseFinger("-1", error));
}

}  // namespace
