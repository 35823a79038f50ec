// Numbers are read and written the same under a locale whose decimal separator is a comma, as a
// JVM sets it from the environment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/driver/Options.h"
#include "engine/io/PropertyList.h"
#include "engine/io/Value.h"

using namespace engine;

namespace {

// A German locale for the whole process while it lives; made with localedef into a temporary
// folder when the machine has none. Empty when neither works.
class CommaLocale {
public:
    CommaLocale() {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) make();
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && std::localeconv()->decimal_point[0] == ',';
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    bool active() const { return active_; }

private:
    static void make() {
        static std::string dir;
        if (dir.empty()) {
            char tmpl[] = "/tmp/comma-locale-XXXXXX";
            if (!mkdtemp(tmpl)) return;
            dir = tmpl;
            // Gone with the process: every run of the suite would otherwise leave 3 MiB in /tmp.
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            });
            std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) return;
        }
        setenv("LOCPATH", dir.c_str(), 1);
    }
    bool active_ = false;
};

#define REQUIRE_COMMA_LOCALE(l)                                                                  \
    if (!(l).active()) GTEST_SKIP() << "no comma-decimal locale can be made here (localedef and " \
                                       "the de_DE source of the locales package)"

std::string lastLine;
void keepLine(LogLevel, const std::string& line) { lastLine = line; }

}  // namespace

// The same table under the C locale and under the comma locale.
void checkReadings() {
    struct Case {
        const char* text;
        std::optional<double> real;
    } reals[] = {
        {"0.5", 0.5},   {"1.0", 1.0},     {"-2.25", -2.25}, {"+3", 3.0},     {" 4.5", 4.5},
        {"1e3", 1000},  {".5", 0.5},      {"0,5", {}},      {"", {}},        {"1.5 ", {}},
        {"abc", {}},    {"+-1", {}},      {"1e999", {}},    {"0x10", {}},
    };
    for (const auto& c : reals) EXPECT_EQ(parseReal(c.text), c.real) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(*parseReal("-inf")));
    EXPECT_EQ(parseFloat("0.25"), 0.25f);
    EXPECT_FALSE(parseFloat("1e60"));  // beyond a float

    struct IntCase {
        const char* text;
        std::optional<int64_t> value;
    } ints[] = {{"42", 42}, {"-7", -7}, {"+8", 8}, {" 9", 9}, {"1.5", {}}, {"", {}}, {"12a", {}},
                {"99999999999999999999", {}}};
    for (const auto& c : ints) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(formatReal(0.5), "0.5");
    EXPECT_EQ(formatReal(0.1), "0.1");
    EXPECT_EQ(parseReal(formatReal(1.0 / 3)), 1.0 / 3);
    EXPECT_EQ(formatFixed(0.5, 3), "0.500");
    EXPECT_EQ(formatFixed(-12.3456, 2), "-12.35");
    EXPECT_EQ(formatC("%.3f s, %d, %s", 1.5, 7, "x"), "1.500 s, 7, x");
}

TEST(Numbers, ReadAndWriteWithAPoint) { checkReadings(); }

TEST(Numbers, ReadAndWriteWithAPointUnderACommaLocale) {
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    ASSERT_STREQ(buf, "0,5") << "the locale is not in force";
    checkReadings();
}

// The readers of files, scripts, command lines and the log, each under the comma locale.
TEST(Numbers, FilesCommandLinesAndLogUnderACommaLocale) {
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);

    Value plist = parsePropertyList(
        "<plist version=\"1.0\"><dict><key>speed</key><real>0.5</real><key>count</key><integer>3</integer>"
        "</dict></plist>");
    EXPECT_EQ(plist["speed"].asFloat(), 0.5f);
    EXPECT_EQ(plist["count"].asInt(), 3);
    EXPECT_EQ(Value(std::string("0.25")).asFloat(), 0.25f);
    EXPECT_EQ(Value(0.75).asString(), "0.75");

    driver::Options o;
    std::string error;
    ASSERT_TRUE(driver::parseCommandLine({"--headless", "--sample-every", "0.5"}, o, error)) << error;
    EXPECT_EQ(o.sampleEvery, 0.5f);

    // The message and the line's time stamp.
    std::string path = std::filesystem::temp_directory_path() / ("numbers-log-" + std::to_string(getpid()));
    ASSERT_TRUE(log::setFile(path));
    log::setObserver(keepLine);
    ENGINE_LOG_INFO("speed %.2f", 0.5);
    log::setObserver(nullptr);
    log::setFile("");
    EXPECT_EQ(lastLine, "speed 0.50");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    std::filesystem::remove(path);
    EXPECT_STREQ(line, "[    0.000 I] speed 0.50\n");
}
