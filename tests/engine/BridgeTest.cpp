/*
 * Tests the platform-neutral side of the Java bridge, with a HostRegistry of C++ functions
 * standing in for the Java host. A call goes through the bridge functions to the current bridge,
 * which looks for a function registered under the same name and signature; the outcome is then
 * passed to the observers. The fixture installs the registry with three methods that count their
 * runs, so tests can compare what was reported with what really ran. Host class, callback package
 * and current bridge are process-wide and are reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/HostRegistry.h"
#include "engine/bridge/JavaBridge.h"

using namespace engine;

namespace {

// JNI signatures: argument types in brackets, then the result, where V means void.
const char* kVoid = "()V";
const char* kString = "()Ljava/lang/String;";
const char* kVoidString = "(Ljava/lang/String;)V";

// The bridge settings and the current bridge are process-wide; every test puts them back.
class BridgeTest : public ::testing::Test {
protected:
    // The old names are saved before anything is changed. The registered lambdas capture this,
    // which holds because the registry is a member and goes away together with the fixture.
    void SetUp() override {
        savedHost_ = bridge::hostClass();
        savedPackage_ = bridge::callbackPackage();
        bridge::setHostClass("com/brix/test/Host");
        bridge::setCurrent(&host);
        host.registerVoid("showBanner", [this] { ++calls, ++banners; });
        // The comma counts the run first and then returns the text.
        host.registerString("getBannerHeight", [this] { return ++calls, std::string("50"); });
        host.registerVoidString("onApp", [this](const std::string& link) { ++calls, links.push_back(link); });
    }
    // The current bridge points at the host member, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override {
        bridge::setCurrent(nullptr);
        bridge::setHostClass(savedHost_);
        bridge::setCallbackPackage(savedPackage_);
    }

    HostRegistry host;
    int calls = 0;  // of any registered method
    int banners = 0;
    std::vector<std::string> links;

private:
    std::string savedHost_, savedPackage_;
};

// The parser takes the whole text or nothing. A missing semicolon, an unclosed bracket or anything
// after the result makes it return no value, as does a type other than String, or void as the
// result.
TEST(JavaSignature, AcceptsStringArgumentsWithVoidOrStringResultOnly) {
    struct Case {
        const char* signature;
        bool ok;
        size_t args;
        JavaReturn returns;
    };
    // For refused signatures the last two columns are fillers and are not compared.
    const Case cases[] = {
        {"()V", true, 0, JavaReturn::Void},
        {"()Ljava/lang/String;", true, 0, JavaReturn::String},
        {"(Ljava/lang/String;)V", true, 1, JavaReturn::Void},
        {"(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", true, 2, JavaReturn::String},
        {"", false, 0, {}},
        {"V", false, 0, {}},
        {"()", false, 0, {}},
        {"()I", false, 0, {}},
        {"(I)V", false, 0, {}},
        {"(Ljava/lang/String)V", false, 0, {}},
        {"(Ljava/lang/Object;)V", false, 0, {}},
        {"()VV", false, 0, {}},
        {"()Ljava/lang/String;V", false, 0, {}},
        {"(Ljava/lang/String;", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        auto sig = parseJavaSignature(c.signature);
        ASSERT_EQ(sig.has_value(), c.ok);
        // Refused signatures end here, since there is no parsed value to look into.
        if (!sig) continue;
        EXPECT_EQ(sig->argCount, c.args);
        EXPECT_EQ(sig->returns, c.returns);
    }
}

// The failing rows mostly change one part of a call that would work: the class, the name, the
// signature or the number of arguments. Dots and slashes in the class name are treated alike.
TEST_F(BridgeTest, RegisteredMethodsAreFoundByClassNameAndSignatureOnly) {
    struct Case {
        const char* what;
        const char* className;
        const char* method;
        const char* signature;
        std::vector<std::string> args;
        bool found;
        const char* text;
    };
    const Case cases[] = {
        {"void", "com/brix/test/Host", "showBanner", kVoid, {}, true, ""},
        {"string result", "com/brix/test/Host", "getBannerHeight", kString, {}, true, "50"},
        {"string argument", "com/brix/test/Host", "onApp", kVoidString, {"market://a"}, true, ""},
        {"dotted class name", "com.brix.test.Host", "showBanner", kVoid, {}, true, ""},
        {"another class", "com/brix/test/Other", "showBanner", kVoid, {}, false, ""},
        {"unregistered name", "com/brix/test/Host", "hideBanner", kVoid, {}, false, ""},
        {"same name, other arguments", "com/brix/test/Host", "showBanner", kVoidString, {"x"}, false, ""},
        {"same name, other result", "com/brix/test/Host", "getBannerHeight", kVoid, {}, false, ""},
        {"too few arguments", "com/brix/test/Host", "onApp", kVoidString, {}, false, ""},
        {"too many arguments", "com/brix/test/Host", "showBanner", kVoid, {"x"}, false, ""},
        {"shape the bridge cannot call", "com/brix/test/Host", "showBanner", "()I", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each row, so the check below sees the runs of this call alone.
        calls = 0;
        JavaResult r = bridge::callStaticMethod(c.className, c.method, c.signature, c.args);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(calls, c.found ? 1 : 0);  // a method runs exactly when it is found
    }
    // The table has already passed one link to onApp, which would otherwise still be in the list.
    links.clear();
    bridge::callStaticMethod("com/brix/test/Host", "onApp", kVoidString, {"market://details?id=tooth"});
    EXPECT_EQ(links, std::vector<std::string>{"market://details?id=tooth"});
}

// Shorthand calls use whatever host class is set at that moment, and so does the registry's own
// check. After the change the old class name is no longer found, although its methods were
// registered while it was set.
TEST_F(BridgeTest, HostShorthandsFollowTheHostClassSetting) {
    EXPECT_TRUE(bridge::callHostVoid("showBanner"));
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), "50");
    EXPECT_EQ(bridge::callHostString("getLanguage"), std::nullopt);  // missing, not an empty answer
    EXPECT_TRUE(bridge::callHostVoid("onApp", "x"));

    bridge::setHostClass("org.other.Service");
    EXPECT_EQ(bridge::hostClass(), "org/other/Service");
    EXPECT_TRUE(bridge::callHostVoid("showBanner"));  // the registry stands in for whichever class is set
    EXPECT_FALSE(bridge::callStaticMethod("com/brix/test/Host", "showBanner", kVoid).found);
    // The two shorthand calls ran the method; the one with the old class name did not.
    EXPECT_EQ(banners, 2);
}

TEST_F(BridgeTest, RegistrationReplacesRemovesAndRefusesUncallableShapes) {
    // The same name and signature as in SetUp, so this takes the place of the first function and
    // does not add a second.
    host.registerString("getBannerHeight", [] { return std::string("70"); });
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), "70");
    EXPECT_TRUE(host.unregisterMethod("getBannerHeight", kString));
    // The result tells whether there was anything to remove, so a repeat gives false.
    EXPECT_FALSE(host.unregisterMethod("getBannerHeight", kString));
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), std::nullopt);

    // A method the bridge could not call is refused when it is registered, so the mistake shows
    // here and not later as a call that is not found. An empty function is refused in the same
    // way.
    EXPECT_FALSE(host.registerMethod("number", "()I", [](const std::vector<std::string>&) { return std::string(); }));
    EXPECT_FALSE(host.hasMethod("number", "()I"));
    EXPECT_FALSE(host.registerMethod("empty", kVoid, nullptr));
    EXPECT_FALSE(host.hasMethod("empty", kVoid));

    host.clear();
    EXPECT_FALSE(bridge::callHostVoid("showBanner"));
}

// The registry must allow a change to its methods while one of them is running, and the running
// function must stay intact until it returns even though its entry is gone. A call is recorded
// after it has finished, so the nested showBanner comes before the onAllInit that made it.
TEST_F(BridgeTest, AMethodMayCallBackIntoTheBridgeAndUnregisterItself) {
    // As a host does: one method reports a callback and asks another method, then goes away.
    host.registerVoid("onAllInit", [this] {
        bridge::recordCallback("APPListManager", "setAppList", {"a,b"});
        EXPECT_TRUE(bridge::callHostVoid("showBanner"));
        host.unregisterMethod("onAllInit", kVoid);
    });
    BridgeRecorder recorder;
    // The first call finds the method and removes it, so the second is not found.
    EXPECT_TRUE(bridge::callHostVoid("onAllInit"));
    EXPECT_FALSE(bridge::callHostVoid("onAllInit"));
    EXPECT_EQ(banners, 1);
    std::vector<std::string> lines;
    for (auto& r : recorder.records()) lines.push_back(formatBridgeRecord(r));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "callback APPListManager.setAppList \"a,b\"",
                         "call com/brix/test/Host.showBanner ()V -> ok",
                         "call com/brix/test/Host.onAllInit ()V -> ok",
                         "call com/brix/test/Host.onAllInit ()V -> not found",
                     }));
}

// With no bridge installed, as on a platform without Java, game code can make its calls unchanged.
// They report not found, and the records still show what was asked for.
TEST_F(BridgeTest, WithoutABridgeEveryCallIsNotFoundAndStillRecorded) {
    bridge::setCurrent(nullptr);
    BridgeRecorder recorder;
    EXPECT_FALSE(bridge::callHostVoid("showBanner"));
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), std::nullopt);
    EXPECT_EQ(banners, 0);
    ASSERT_EQ(recorder.records().size(), 2u);
    EXPECT_FALSE(recorder.records()[0].found);
    EXPECT_TRUE(recorder.called("getBannerHeight"));
}

TEST_F(BridgeTest, RecordsFormatOneLineEachAndObserversCanLeave) {
    std::vector<std::string> lines;
    // The id is the only handle for removing this observer later. The recorder below listens
    // separately and is not affected by the removal.
    int id = bridge::addObserver([&](const BridgeRecord& r) { lines.push_back(formatBridgeRecord(r)); });
    BridgeRecorder recorder;
    // Contains a quote, a line break, a tab and a backslash. The formatter has to escape all four,
    // or a record would spread over two lines or its end could be misread.
    host.registerString("getPolicy", [] { return std::string("say \"hi\"\n\tback\\slash"); });
    bridge::callHostVoid("showBanner");
    bridge::callHostString("getBannerHeight");
    bridge::callHostString("getPolicy");
    bridge::callHostVoid("onApp", "market://a b");
    bridge::callHostVoid("hideBanner");
    bridge::recordCallback("ADBannerManager", "onBannerSuccess");
    bridge::removeObserver(id);
    // Made after the removal, so just the recorder sees it: the observer has six lines and the
    // recorder seven records.
    bridge::callHostVoid("showBanner");

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "call com/brix/test/Host.showBanner ()V -> ok",
                         "call com/brix/test/Host.getBannerHeight ()Ljava/lang/String; -> \"50\"",
                         "call com/brix/test/Host.getPolicy ()Ljava/lang/String; -> \"say \\\"hi\\\"\\n\\tback\\\\slash\"",
                         "call com/brix/test/Host.onApp (Ljava/lang/String;)V \"market://a b\" -> ok",
                         "call com/brix/test/Host.hideBanner ()V -> not found",
                         "callback ADBannerManager.onBannerSuccess",
                     }));
    // The recorder outlives the removed observer and sees every call, found or not.
    EXPECT_EQ(recorder.records().size(), 7u);
    // With a second argument, called() also compares the text that was passed; with the name alone
    // any call of that method counts.
    EXPECT_TRUE(recorder.called("onApp", std::string_view("market://a b")));
    EXPECT_FALSE(recorder.called("onApp", std::string_view("market://other")));
    EXPECT_TRUE(recorder.called("hideBanner"));
    EXPECT_FALSE(recorder.called("onBannerSuccess"));  // a callback, not a call
    recorder.clear();
    EXPECT_FALSE(recorder.called("showBanner"));
}

// Dots become slashes and a dot at the end is dropped, so joining gives exactly one slash before
// the class name. An empty package adds no slash, and the class name stands alone.
TEST_F(BridgeTest, CallbackClassesLiveInTheCallbackPackage) {
    bridge::setCallbackPackage("com.brix.toothfairy.ads.");
    EXPECT_EQ(bridge::callbackPackage(), "com/brix/toothfairy/ads");
    EXPECT_EQ(bridge::callbackClassName("ADBannerManager"), "com/brix/toothfairy/ads/ADBannerManager");
    bridge::setCallbackPackage("");
    EXPECT_EQ(bridge::callbackClassName("ADBannerManager"), "ADBannerManager");
}

}  // namespace
