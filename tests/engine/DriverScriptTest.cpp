/*
 * Runs short scripts through the real ScriptRunner and checks their pass and fail counts, the
 * frames they took and the messages they wrote. A fake target steps the real Director but only
 * notes drawing, screenshots and recording, so frame counts are exact. The fixture's run helper
 * empties the output each time, while the target's counters keep adding up within a test, so later
 * expected numbers include earlier runs. Facts, the application and the records' sources are
 * shared by the process and are put back after each script test. The remaining tests cover the
 * scene dump, the matching rules and the host log.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/action/Action.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/core/Records.h"
#include "engine/driver/Facts.h"
#include "engine/driver/Records.h"
#include "engine/driver/SceneDump.h"
#include "engine/driver/Script.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Application.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace engine::driver;

namespace {

// Steps the Director as the headless backend does; screenshots are only noted.
class FakeTarget : public ScriptTarget {
public:
    // Every step is exactly 1/60 s, which lets the tests turn seconds into frames: 0.5 s is 30
    // steps.
    void step() override {
        ++steps;
        Director::getInstance()->stepFrame(1.0 / 60);
    }
    // The path is noted even when the shot is set to fail, so the list shows what was asked for,
    // not what succeeded.
    bool shot(const std::string& path) override {
        shots.push_back(path);
        return shotsWork;
    }
    void draw() override { ++draws; }
    // Steps counts those already done, so adding one names the step that will be the first
    // recorded.
    void startRecording() override { recording.push_back("start before step " + std::to_string(steps + 1)); }
    void endRecordedFrame() override { recording.push_back("end after draw " + std::to_string(draws)); }
    // An empty string means the draws were saved; any other text is the reason they were not. The
    // attempt is noted in both cases.
    std::string saveDraw(const std::string& name) override {
        recording.push_back("save " + name);
        return saveError;
    }
    int steps = 0;
    int draws = 0;
    std::vector<std::string> recording;  // what the recording was told, in order
    std::string saveError;
    std::vector<std::string> shots;
    bool shotsWork = true;
};

class DriverScriptTest : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        facts::clear();
        facts::setStoreReader(nullptr);
        records = std::make_unique<Records>();
        runner = std::make_unique<ScriptRunner>(target, *records, output);
    }
    // The runner goes first because it works on the records and the output by reference. The facts
    // and the delegate may refer to locals of the test that has just ended, so they are cleared
    // before the base class takes the scene down.
    void TearDown() override {
        runner.reset();
        records.reset();
        facts::clear();
        facts::setStoreReader(nullptr);
        Application::getInstance()->setDelegate(nullptr);
        Application::getInstance()->reset();
        SceneTest::TearDown();
    }
    // Emptying the output first means a message found afterwards belongs to this run. The name
    // t.txt is what the messages put before the line number.
    ScriptResult run(const std::string& text) {
        output.str("");
        return runner->run(text, "t.txt");
    }
    // The parent keeps the node alive; the caller gets a pointer that does not own it.
    Node* add(Node* parent, const std::string& name, Vec2 pos, Size size) {
        auto n = Node::create();
        n->setName(name);
        n->setPosition(pos);
        n->setContentSize(size);
        parent->addChild(n);
        return n;
    }

    // The target, records and output are declared before the runner, so they outlive it even if
    // TearDown did not reset it.
    FakeTarget target;
    // This member shares its name with the namespace used in calls such as records::soundPlayed.
    // That compiles because the name before :: is looked up only among namespaces and types.
    std::unique_ptr<Records> records;
    std::ostringstream output;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(DriverScriptTest, WaitAndUntilAdvanceExactFramesOfGameTime) {
    Node* star = add(scene, "star", {10, 10}, {4, 4});
    star->setVisible(false);
    star->runAction(Sequence::create({DelayTime::create(1.0), Show::create()}));
    // Waiting for 0.5 s takes 30 frames, and the until then tests its condition after each further
    // frame. Only the until counts as a check, so one pass is expected from two commands.
    auto r = run("wait 0.5\nuntil visible star\n");
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 0) << output.str();
    // The show runs in the frame in which 1 s has passed: 30 frames of waiting, then 30 more.
    EXPECT_EQ(target.steps, 60);

    // Already true: no frame at all.
    r = run("until visible star 3\n");
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(target.steps, 60);
}

TEST_F(DriverScriptTest, MeasureStepsAndDrawsItsFramesAndReportsThemOnOneLine) {
    auto r = run("measure busy 4\nmeasure calm\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    EXPECT_EQ(r.passed, 0);  // a measurement is not a check
    // The first measure takes the 4 frames it asks for and the second the default 30. Each frame
    // is both stepped and drawn, so the two counters agree.
    EXPECT_EQ(target.steps, 34);
    EXPECT_EQ(target.draws, 34);
    std::string text = output.str();
    EXPECT_NE(text.find("measure busy 540x960 4 frames: update "), std::string::npos) << text;
    EXPECT_NE(text.find("measure calm 540x960 30 frames: "), std::string::npos) << text;
    EXPECT_NE(text.find("window areas submitted "), std::string::npos) << text;

    // The frame count must be a whole number from 1 to 3600, so the values just outside both ends
    // are tried. The step count after the loop shows that a refused line runs no frame.
    for (const char* bad : {"measure", "measure x 0", "measure x 3601", "measure x many", "measure x 1 2"}) {
        r = run(std::string(bad) + "\n");
        EXPECT_EQ(r.failed, 1) << bad;
    }
    EXPECT_EQ(target.steps, 34);
}

TEST_F(DriverScriptTest, MeasureRecordsEveryFrameItMeasures) {
    auto r = run("measure busy 3\nwait 0.1\nmeasure calm 1\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    // The first measure takes steps 1 to 3 and the wait 6 more, so the second recording starts
    // before step 10. Waiting does not draw, so the second measure's only draw is number 4.
    EXPECT_EQ(target.recording,
              (std::vector<std::string>{"start before step 1", "end after draw 1", "end after draw 2",
                                        "end after draw 3", "save busy", "start before step 10",
                                        "end after draw 4", "save calm"}));

    // The frames are measured as before, but failing to save their draws makes the command itself
    // count as failed.
    target.saveError = "disk full";
    r = run("measure full 2\n");
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(output.str().find("t.txt:1: error: cannot record the draws of 'full': disk full"), std::string::npos)
        << output.str();
}

TEST_F(DriverScriptTest, UntilGivesUpAfterItsLimitAsAFailedCheck) {
    add(scene, "star", {10, 10}, {4, 4})->setVisible(false);
    // Both lines fail, which also shows that giving up does not stop the script. The first runs
    // 0.5 x 60 = 30 frames and the second 10 x 60 = 600.
    auto r = run("until visible star 0.5\nuntil visible star\n");
    EXPECT_EQ(r.passed, 0);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(target.steps, 30 + 600);  // the default limit is 10 s
    EXPECT_NE(output.str().find("t.txt:1: failed: until visible star 0.5 (gave up after 0.5 s; it is hidden)"),
              std::string::npos)
        << output.str();
}

// The loop's owner steps the script one frame at a time and acts between frames (a Java host
// delivering its callbacks); what it does there is seen by the frame that follows.
TEST_F(DriverScriptTest, AnOutsideLoopStepsTheScriptOneFrameAtATime) {
    Node* star = add(scene, "star", {10, 10}, {4, 4});
    star->setVisible(false);
    // start only takes the script in; no frame runs until the loop below asks for one.
    runner->start("wait 0.05\nuntil visible star 1\nexpect visible star\ndrag 0,0 9,9 0.05\nexpect exists star\n", "t.txt");
    int calls = 0;
    std::vector<int> stepsSeen;
    // stepFrame returns true for each of the nine calls that ran a frame. The tenth finishes the
    // script and returns false, so the body does not run for it.
    while (runner->stepFrame()) {
        ++calls;
        stepsSeen.push_back(target.steps);
        if (calls == 5) star->setVisible(true);  // between frames 5 and 6
    }
    EXPECT_FALSE(runner->running());
    // 3 frames of waiting, until sees the star after frame 6, 3 frames of dragging; the last
    // call runs the final expect and steps nothing.
    EXPECT_EQ(calls, 9);
    EXPECT_EQ(target.steps, 9);
    EXPECT_EQ(stepsSeen.back(), 9);
    auto r = runner->result();
    EXPECT_EQ(r.passed, 3) << output.str();
    EXPECT_EQ(r.failed, 0) << output.str();
    // Asking again after the end is harmless: it returns false and steps no frame.
    EXPECT_FALSE(runner->stepFrame());
    EXPECT_EQ(target.steps, 9);
}

TEST_F(DriverScriptTest, VisibilityOpacityTextAndExistence) {
    Node* box = add(scene, "box", {0, 0}, {10, 10});
    Node* lid = add(box, "lid", {0, 0}, {10, 10});
    // 128 differs from the full 255, so the two opacity checks below must come out differently.
    lid->setOpacity(128);
    auto label = Label::createWithSystemFont("Goodnight", "", 20);
    label->setName("title");
    scene->addChild(label);
    auto r = run(
        "expect visible box/lid\n"
        "expect opacity lid 128\n"
        "expect text title Goodnight\n"
        "expect exists ~Label\n"
        "expect missing lid/box\n"
        "expect opacity lid 255\n"  // fails
        "expect text lid Goodnight\n");  // fails: no label
    // "lid/box" counts as missing although both nodes exist, because box is lid's parent and not
    // its child.
    EXPECT_EQ(r.passed, 5);
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(output.str().find("t.txt:6: failed: expect opacity lid 255 (opacity is 128)"), std::string::npos);
    EXPECT_NE(output.str().find("t.txt:7: failed: expect text lid Goodnight (it is a Node, not a label)"),
              std::string::npos);

    // A hidden ancestor hides the node; hidden needs the node to exist.
    box->setVisible(false);
    r = run("expect hidden lid\nexpect visible lid\nexpect hidden nothing\n");
    // Only the first line passes. The lid's own flag is still on, so the failed second line has to
    // blame the box, and a node that does not exist is not taken as hidden.
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(output.str().find("(its ancestor 'box' is hidden)"), std::string::npos) << output.str();
}

TEST_F(DriverScriptTest, TextAndStoreValuesRunToTheEndOfTheLine) {
    auto label = Label::createWithSystemFont("5", "", 20);
    label->setName("count");
    scene->addChild(label);
    // The name has two blanks in the middle. They must survive the splitting of the line into
    // words, while the blanks at the line's end are dropped.
    std::map<std::string, std::string> store = {{"sound_flag", "true"}, {"language", "8"}, {"name", "Tooth  Fairy"}};
    // An empty optional says that the key is not stored, which gets a message of its own,
    // different from a wrong value. The reader refers to the local store, so it is taken out again
    // further down.
    facts::setStoreReader([&](const std::string& key) -> std::optional<std::string> {
        auto it = store.find(key);
        return it == store.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    auto r = run(
        "expect store sound_flag true\n"
        "expect store language 8\n"
        "expect store name Tooth  Fairy   \n"
        "until text count 5\n"      // "5" is the text, not a time limit
        "until text count 5 0\n"    // text "5", limit 0
        "expect store language 9\n"
        "expect store missing_key x\n");
    EXPECT_EQ(r.passed, 5) << output.str();
    EXPECT_EQ(r.failed, 2);
    // Both until lines are true when first tested, so no frame is stepped, even with a limit of 0.
    EXPECT_EQ(target.steps, 0);
    EXPECT_NE(output.str().find("(stored '8')"), std::string::npos);
    EXPECT_NE(output.str().find("(the key is not stored)"), std::string::npos);

    // Without a reader the check fails and says so, instead of treating every key as missing.
    facts::setStoreReader(nullptr);
    r = run("expect store sound_flag true\n");
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(output.str().find("no key-value store"), std::string::npos);
}

TEST_F(DriverScriptTest, SceneComesFromTheGamesFacts) {
    // No game has registered the fact yet. That is reported as a failure with its own message and
    // does not read as some default scene number.
    auto r = run("expect scene 1\n");
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(output.str().find("registered no fact 'scene'"), std::string::npos);
    int current = 2;
    facts::provideInt("scene", [&] { return current; });
    scene->runAction(Sequence::create({DelayTime::create(0.25), CallFunc::create([&] { current = 3; })}));
    // The scene changes after 0.25 s, which is 15 frames, and the until sees it in that frame. The
    // last line then fails because the source is asked again and now answers 3.
    r = run("expect scene 2\nuntil scene 3 1\nexpect scene 2\n");
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(target.steps, 15);
}

// Each host, sound and request check sees only what happened since the previous check of
// its kind.
TEST_F(DriverScriptTest, RecordsAreCheckedSinceThePreviousCheckOfTheirKind) {
    // The order of these calls is what the script below tests: showBanner comes before onApp, so
    // the check that finds onApp also moves past showBanner.
    bridge::callHostVoid("showBanner");
    bridge::callHostVoid("onApp", "market://details?id=x");
    bridge::recordCallback("ADBannerManager", "onBannerSuccess");
    records::soundPlayed("sound/click_btn.mp3");
    records::requestSent("http://127.0.0.1:8080/port/api/appList?type=1");
    auto r = run(
        "expect host onApp market://details?id=x\n"
        "expect host showBanner\n"                // before the previous check's moment: gone
        "expect sound click_btn.mp3\n"
        "expect request /port/api/appList?type=1\n"
        "expect sound click_btn.mp3\n");          // played once, checked once
    // Host, sound and request each keep their own mark, so checking one kind leaves the others
    // untouched. The second sound check fails because the first used up the only record.
    EXPECT_EQ(r.passed, 3);
    EXPECT_EQ(r.failed, 2);

    bridge::recordCallback("ADBannerManager", "onBannerSuccess");
    bridge::callHostVoid("onApp", "market://other");
    records::requestSent("http://127.0.0.1:8080/port/api/appList?type=2");
    // The failed first check still moves the mark past everything it looked at. That is why
    // onBannerSuccess is gone for the second line, although it did arrive after the previous run.
    r = run(
        "expect host onApp market://details?id=x\n"  // another argument
        "expect host onBannerSuccess\n"              // already looked at by the failed check
        "expect request /port/api/appList?type=1\n");
    EXPECT_EQ(r.passed, 0);
    EXPECT_EQ(r.failed, 3);
    // The message lists calls to the host and callbacks from it together, in the order they came.
    EXPECT_NE(output.str().find("since the last check: onBannerSuccess, onApp"), std::string::npos) << output.str();
    EXPECT_NE(output.str().find("http://127.0.0.1:8080/port/api/appList?type=2 since the last check"),
              std::string::npos);

    // until waits for a record to arrive.
    scene->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([] {
                                           bridge::callHostVoid("showInterstitial");
                                           records::soundPlayed("dress.mp3");
                                       })}));
    r = run("until host showInterstitial 2\nexpect sound dress.mp3\n");
    EXPECT_EQ(r.passed, 2) << output.str();
    EXPECT_EQ(target.steps, 30);
}

TEST_F(DriverScriptTest, TouchesReachListenersAtPointsAndNodeCentres) {
    std::vector<std::string> log;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        // Casting to int cuts fractions off, so the script's 5.5 appears as 5 in the log.
        log.push_back("down " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    // The frame count is logged to show when each move is sent relative to the frames.
    listener->onTouchMoved = [&](Touch* t) {
        log.push_back("move " + std::to_string(int(t->getLocation().x)) + " f" +
                      std::to_string(director()->getFrameCount()));
    };
    listener->onTouchEnded = [&](Touch* t) {
        log.push_back("up " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    Node* parent = add(scene, "parent", {100, 200}, {0, 0});
    Node* button = add(parent, "button", {10, 20}, {40, 60});
    button->setScale(2);  // anchor 0,0: world box 110,220 80x120, centre 150,280

    // The drag's 0.1 s is 6 frames, so x advances by 60 / 6 = 10 at a time. Each move is sent
    // before its frame is stepped, so the first shows frame 0 and the separate move after the drag
    // shows frame 6.
    auto r = run("tap @parent/button\ndrag 0,0 60,30 0.1\ndown 5.5,6\nmove 7,8\nup 7,8\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    const std::vector<std::string> expected = {
        "down 150,280", "up 150,280",                                     // tap: no frame between
        "down 0,0",     "move 10 f0", "move 20 f1", "move 30 f2", "move 40 f3", "move 50 f4", "move 60 f5",
        "up 60,30",     "down 5,6",   "move 7 f6",  "up 7,8"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(target.steps, 6);  // one move a frame over 0.1 s
}

TEST_F(DriverScriptTest, NumberedFingersAreSeparateTouchesAndCancelEndsOneWhereItIs) {
    std::vector<std::string> log;
    auto listener = EventListenerTouchOneByOne::create();
    // The finger's number is logged with the event, so touches that overlap can be told apart.
    auto entry = [&](const char* what, Touch* t) {
        log.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " + std::to_string(int(t->getLocation().x)) +
                      "," + std::to_string(int(t->getLocation().y)));
    };
    listener->onTouchBegan = [&](Touch* t) { return entry("down", t), true; };
    listener->onTouchMoved = [&](Touch* t) { entry("move", t); };
    listener->onTouchEnded = [&](Touch* t) { entry("up", t); };
    listener->onTouchCancelled = [&](Touch* t) { entry("cancel", t); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    // A command without a number means finger 0. Moving finger 1 does not disturb finger 0 or 2,
    // and lifting or cancelling a finger that is not down does nothing and is no error.
    auto r = run("down 1 10,10\ndown 20,20\nmove 1 11,12\ndown 2 30,30\nup 0 21,21\ncancel 1\n"
                 "cancel 1\nup 3 5,5\ncancel\nmove 2 31,31\ncancel 2\ndown 4 40,40\nbackground\nforeground\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    const std::vector<std::string> expected = {
        "down 1 10,10", "down 0 20,20", "move 1 11,12", "down 2 30,30", "up 0 21,21",
        "cancel 1 11,12",  // where the finger is; a second cancel, an unknown finger or finger 0 lifted: nothing
        "move 2 31,31", "cancel 2 31,31",
        "down 4 40,40", "cancel 4 40,40"};  // going to the background takes every finger
    EXPECT_EQ(log, expected);
    // Finger 4 was never lifted by the script. Its touch ended when the application went to the
    // background, so none is left over.
    EXPECT_EQ(director()->getEventDispatcher()->activeTouchCount(), 0u);
}

TEST_F(DriverScriptTest, ScriptErrorsAreReportedWithTheirLineAndCountAsFailures) {
    add(scene, "star", {0, 0}, {4, 4});
    // The message is only the beginning of what is written after the file name and line number,
    // because the check searches for it as part of the output.
    struct Case {
        const char* line;
        const char* message;
    };
    // A wrong word count, a value out of range and a node that cannot be found have separate
    // messages. "@a//b" is a bad point because its path does not parse, while "@nobody" parses and
    // finds nothing.
    const Case cases[] = {
        {"jump 1", "error: unknown command 'jump'"},
        {"tap 10", "error: bad point '10'"},
        {"tap 10,y", "error: bad point '10,y'"},
        {"tap @nobody", "error: no node at 'nobody'"},
        {"drag @star @nobody", "error: no node at 'nobody'"},
        {"tap @a//b", "error: bad point '@a//b'"},
        {"tap", "error: wrong number of words for 'tap'"},
        {"wait", "error: wrong number of words for 'wait'"},
        {"wait soon", "error: wait wants seconds"},
        {"wait -1", "error: wait wants seconds"},
        {"wait 1e12", "error: wait wants seconds"},
        {"until visible star -1", "error: until wants a time limit of 0 to 86400 seconds"},
        {"until visible star 1e12", "error: until wants a time limit of 0 to 86400 seconds"},
        {"expect", "error: missing condition"},
        {"expect shiny star", "error: unknown condition 'shiny'"},
        {"expect visible", "error: wrong number of words for 'visible'"},
        {"expect visible a b", "error: wrong number of words for 'visible'"},
        {"expect opacity star 300", "error: opacity wants 0-255"},
        {"expect scene two", "error: scene wants a number"},
        {"expect exists #x", "error: bad path"},
        {"back now", "error: wrong number of words for 'back'"},
        {"down 1 2 3,4", "error: wrong number of words for 'down'"},
        {"down x 3,4", "error: a finger is 0-9, got 'x'"},
        {"move -1 3,4", "error: a finger is 0-9, got '-1'"},
        {"cancel 10", "error: a finger is 0-9, got '10'"},
        {"up 1 @nobody", "error: no node at 'nobody'"},
    };
    for (const auto& c : cases) {
        auto r = run(std::string("# first line\n\n") + c.line + "\nexpect exists star\n");
        // Exactly one failure is wanted, so a faulty line must not be reported twice or spoil the
        // good line after it.
        EXPECT_EQ(r.failed, 1) << c.line;
        EXPECT_EQ(r.passed, 1) << c.line << ": the script goes on";
        EXPECT_NE(output.str().find(std::string("t.txt:3: ") + c.message), std::string::npos)
            << c.line << " -> " << output.str();
    }
}

TEST_F(DriverScriptTest, CommentsStartAtAHashOfTheirOwnButTagsStay) {
    auto n = Node::create();
    n->setName("gem");
    n->setTag(2);
    scene->addChild(n);
    // A hash begins a comment only where a word would begin, after a blank or a tab. In "#2" it
    // starts a word too, but a tag follows it directly; in the comments a blank or the line's end
    // follows.
    auto r = run("  # a comment\nexpect exists #2 # a trailing comment\nexpect exists gem#2#x\nexpect exists gem#2\t#\n");
    EXPECT_EQ(r.passed, 2) << output.str();
    EXPECT_EQ(r.failed, 1);  // "gem#2#x": the tag "x" is no integer
}

TEST_F(DriverScriptTest, BackKeyBackgroundAndForeground) {
    // The delegate is what halts the loop: it stops the director's animation on the way to the
    // background and starts it again on the return.
    struct Delegate : ApplicationDelegate {
        bool didFinishLaunching() override { return true; }
        void didEnterBackground() override { Director::getInstance()->stopAnimation(); }
        void willEnterForeground() override { Director::getInstance()->startAnimation(); }
    } delegate;
    Application::getInstance()->setDelegate(&delegate);
    int backs = 0;
    auto keys = EventListenerKeyboard::create();
    // Adding the comparison's result counts only the back key; any other key adds 0.
    keys->onKeyPressed = [&](KeyCode k) { backs += k == KeyCode::Back; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    // The wait of 1 s in the background ends although game time stands still, so a wait does not
    // depend on the director's clock. Only the later 0.5 s reaches it.
    auto r = run("back\nbackground\nwait 1\nforeground\nwait 0.5\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    EXPECT_EQ(backs, 1);
    EXPECT_NEAR(director()->getGameTime(), 0.5, 1e-9);  // the loop stood still in the background
    EXPECT_FALSE(Application::getInstance()->isInBackground());
}

TEST_F(DriverScriptTest, ShotsAndDumpsGoToTheirFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("driver_dump_" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would hide a dump that was never
    // written.
    std::filesystem::remove_all(dir);
    // Neither the folder nor its "sub" exists at this point, so the dump has to create both before
    // it can write.
    std::string dump = (dir / "sub" / "scene.json").string();
    auto r = run("shot a.png\ndump " + dump + "\n");
    EXPECT_EQ(r.failed, 0) << output.str();
    EXPECT_EQ(target.shots, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(std::filesystem::is_regular_file(dump));
    target.shotsWork = false;
    // The folder was created by the first dump, so its path exists but cannot be opened as a file.
    r = run("shot b.png\ndump " + dir.string() + "\n");  // a folder is no file
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(output.str().find("t.txt:1: error: cannot write the screenshot 'b.png'"), std::string::npos);
    EXPECT_NE(output.str().find("t.txt:2: error: cannot write the dump"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(DriverScriptTest, FramesWaitOnWallClockOnlyWhileRequestsAreInFlight) {
    int asked = 0, inFlight = 1;
    // The comma counts the question and then answers with the number of requests in flight. The
    // probe refers to two locals, so it must be removed before the test returns.
    int probe = records::addPendingRequestsProbe([&] { return ++asked, inFlight; });
    scene->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { inFlight = 0; })}));
    auto r = run("wait 0.25\n");
    EXPECT_EQ(r.failed, 0);
    // 0.25 s is 15 frames. The probe is asked in each of them, both while a request is pending and
    // after the count drops to 0.
    EXPECT_EQ(asked, 15);  // asked once a frame
    records::removePendingRequestsProbe(probe);
}

TEST(DriverSummary, IsTheLineTheToolsRead) {
    // The braces fill the result in the order passed, failed, and the line prints them in that
    // order, with zeros written out.
    EXPECT_EQ(summaryLine({12, 0}), "12 passed, 0 failed");
    EXPECT_EQ(summaryLine({0, 3}), "0 passed, 3 failed");
}

class DriverDumpTest : public enginetest::SceneTest {};

TEST_F(DriverDumpTest, EveryNodeWithItsWorldBoxTextPictureAndChildrenInOrder) {
    auto layer = Node::create();
    layer->setName("layer");
    layer->setTag(4);
    layer->setPosition(100, 50);
    layer->setScale(2);
    // Hiding the layer and not the gem sets up the difference between a node's own flag and what
    // can be seen.
    layer->setVisible(false);
    scene->addChild(layer);
    auto texture = Texture2D::createWithPixels(10, 20, std::vector<uint8_t>(10 * 20 * 4, 255));
    auto frame = SpriteFrame::create(texture);
    // The dump's "picture" is this frame name, so it has to be set by hand for a texture made from
    // memory.
    frame->setName("1/1/baoshi3.png");
    auto gem = Sprite::createWithSpriteFrame(frame);
    gem->setName("gem");
    gem->setPosition(10, 10);  // anchor at the centre: local box 5,0 10x20
    gem->setOpacity(100);
    layer->addChild(gem, 3);
    // The quotes in the text make the dump fail to parse if it does not escape them.
    auto label = Label::createWithSystemFont("Hello \"fairy\"", "", 20);
    label->setName("title");
    layer->addChild(label, -2);

    rapidjson::Document doc;
    // The dump is parsed back as JSON, so the checks do not depend on its spacing or on the order
    // of its keys.
    doc.Parse(dumpScene(scene).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["type"].GetString(), "Scene");
    EXPECT_FALSE(doc.HasMember("text"));
    ASSERT_EQ(doc["children"].Size(), 1u);
    const auto& l = doc["children"][0];
    EXPECT_STREQ(l["name"].GetString(), "layer");
    EXPECT_EQ(l["tag"].GetInt(), 4);
    EXPECT_STREQ(l["type"].GetString(), "Node");
    EXPECT_FALSE(l["visible"].GetBool());
    // The gem was added first but has the higher z-order, so it must come second.
    ASSERT_EQ(l["children"].Size(), 2u);
    // Child order: by z-order, the label (-2) before the gem (3).
    const auto& t = l["children"][0];
    const auto& g = l["children"][1];
    EXPECT_STREQ(t["text"].GetString(), "Hello \"fairy\"");
    EXPECT_FALSE(t.HasMember("picture"));
    EXPECT_EQ(t["zOrder"].GetInt(), -2);
    EXPECT_STREQ(g["name"].GetString(), "gem");
    EXPECT_STREQ(g["type"].GetString(), "Sprite");
    EXPECT_STREQ(g["picture"].GetString(), "1/1/baoshi3.png");
    EXPECT_FALSE(g.HasMember("text"));
    EXPECT_TRUE(g["visible"].GetBool());
    // The gem's own flag is true, but its layer is hidden, so the flag for the whole tree is
    // false.
    EXPECT_FALSE(g["visibleInTree"].GetBool());
    EXPECT_EQ(g["opacity"].GetInt(), 100);
    EXPECT_EQ(g["zOrder"].GetInt(), 3);
    // World box: the layer doubles and moves it to 100 + 2*5, 50 + 2*0.
    EXPECT_DOUBLE_EQ(g["box"]["x"].GetDouble(), 110);
    EXPECT_DOUBLE_EQ(g["box"]["y"].GetDouble(), 50);
    // The texture is 10 x 20 and the layer's scale of 2 doubles both sides.
    EXPECT_DOUBLE_EQ(g["box"]["width"].GetDouble(), 20);
    EXPECT_DOUBLE_EQ(g["box"]["height"].GetDouble(), 40);
    EXPECT_EQ(g["children"].Size(), 0u);
}

TEST(DriverRecords, MatchRulesForHostSoundAndRequest) {
    BridgeRecord call;
    call.method = "onApp";
    call.args = {"market://x"};
    // Without an argument to compare, the method's name alone decides.
    EXPECT_TRUE(hostMatches(call, "onApp", std::nullopt));
    EXPECT_TRUE(hostMatches(call, "onApp", "market://x"));
    EXPECT_FALSE(hostMatches(call, "onApp", "market://y"));
    EXPECT_FALSE(hostMatches(call, "onDownApp", std::nullopt));
    call.args.clear();
    // A call with no arguments is not the same as a call with an empty one, so asking for "" does
    // not match.
    EXPECT_FALSE(hostMatches(call, "onApp", ""));

    // The wanted name must be the whole path or follow a slash in it. A plain test of the ending
    // would accept "sound/xclick_btn.mp3" for "click_btn.mp3".
    EXPECT_TRUE(soundMatches("click_btn.mp3", "click_btn.mp3"));
    EXPECT_TRUE(soundMatches("sound/click_btn.mp3", "click_btn.mp3"));
    EXPECT_FALSE(soundMatches("sound/xclick_btn.mp3", "click_btn.mp3"));
    EXPECT_FALSE(soundMatches("click_btn.mp3", "sound/click_btn.mp3"));

    // A request matches by its full address or by everything after the host, query included.
    // Leaving out the query or the start of the path is not enough, and an address without a path
    // counts as having "/".
    const char* url = "https://apps.example.com:8443/port/api/appList?type=5";
    EXPECT_TRUE(requestMatches(url, "/port/api/appList?type=5"));
    EXPECT_TRUE(requestMatches(url, url));
    EXPECT_FALSE(requestMatches(url, "/port/api/appList?type=1"));
    EXPECT_FALSE(requestMatches(url, "/port/api/appList"));
    EXPECT_FALSE(requestMatches(url, "appList?type=5"));
    EXPECT_TRUE(requestMatches("http://host?p=1", "/?p=1"));
    EXPECT_TRUE(requestMatches("http://host", "/"));
}

// Without a reader nothing is held however long the run; with one, only the newest entries,
// and what a check has looked at is forgotten.
TEST_F(DriverScriptTest, RecordsAreHeldOnlyForAReaderAndBounded) {
    {
        // With false, nobody is going to read the records, so the list must stay empty whatever
        // happens.
        Records idle(false);
        for (int i = 0; i < 100; ++i) records::soundPlayed("a.mp3");
        bridge::callHostVoid("showBanner");
        EXPECT_EQ(idle.sounds().size(), 0u);
        EXPECT_EQ(idle.host().size(), 0u);
    }
    // This is 100 more than the list may hold, so the oldest entries have to be pushed out.
    const size_t many = Records::kMaxKept + 100;
    // Positions go on counting when old entries are dropped, and end() is one past the newest. The
    // starting value is read here, so the checks do not assume it is 0.
    const size_t before = records->sounds().end();
    // Only the final entry has another name, so finding it shows that the newest entries were
    // kept.
    for (size_t i = 0; i < many; ++i) records::soundPlayed(i + 1 == many ? "last.mp3" : "a.mp3");
    EXPECT_EQ(records->sounds().size(), Records::kMaxKept);
    EXPECT_EQ(records->sounds().end(), before + many);
    EXPECT_EQ(records->sounds().at(before + many - 1).text, "last.mp3");
    EXPECT_EQ(run("expect sound last.mp3\n").failed, 0);
    EXPECT_EQ(records->sounds().size(), 0u);  // looked at: forgotten
    records::soundPlayed("b.mp3");
    // The first check passes and moves the mark on, and the second finds nothing left, which gives
    // the single failure.
    EXPECT_EQ(run("expect sound b.mp3\nexpect sound last.mp3\n").failed, 1);  // only what came after the last check
}

TEST(DriverRecords, HostLogGetsEveryCallAndCallbackOneALine) {
    auto path = std::filesystem::temp_directory_path() / ("driver_host_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    {
        // The stream is a temporary and closes at the end of this statement, so its line is in the
        // file before the log is opened.
        std::ofstream(path) << "earlier run\n";  // appended to, not replaced
        Records records;
        ASSERT_TRUE(records.openHostLog(path.string()));
        // The argument contains a line break. The log must write it as a backslash and an n, or
        // one call would take two lines and the count below would be 4.
        bridge::callHostVoid("onApp", "line\nbreak");
        bridge::recordCallback("APPListManager", "setAppList", {"com.a,com.b"});
        // Writing to the log does not replace keeping in memory: the call and the callback are
        // both held as well.
        EXPECT_EQ(records.host().size(), 2u);
    }
    bridge::callHostVoid("showBanner");  // after the records are gone: not logged
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier run");
    EXPECT_NE(lines[1].find("onApp (Ljava/lang/String;)V \"line\\nbreak\" -> not found"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "callback APPListManager.setAppList \"com.a,com.b\"");
    std::filesystem::remove(path);
    Records records;
    // The log does not create missing folders, so opening it there fails and says so through the
    // return value.
    EXPECT_FALSE(records.openHostLog((std::filesystem::temp_directory_path() / "no/such/dir/x.log").string()));
}

}  // namespace
