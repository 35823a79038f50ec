// Driver scripts are written by hand and read line by line: no line may crash the reader or
// the commands it runs against a small scene. `shot` and `dump` lines are made comments here
// (they write files), and a script that asks for more than a minute of frames is cut short.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/driver/Records.h"
#include "engine/driver/Script.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kMaxSteps = 3600;

struct OutOfSteps {};

class CountingTarget : public driver::ScriptTarget {
public:
    void step() override {
        if (++steps > kMaxSteps) throw OutOfSteps{};
        Director::getInstance()->stepFrame(1.0 / 60);
    }
    bool shot(const std::string&) override { return true; }
    int steps = 0;
};

void buildScene() {
    auto* director = Director::getInstance();
    director->reset();
    director->setWinSize({540, 960});
    auto scene = Scene::create();
    auto box = Node::create();
    box->setName("box");
    box->setPosition({100, 200});
    box->setContentSize({80, 80});
    scene->addChild(box);
    auto hidden = Node::create();
    hidden->setName("hidden");
    hidden->setVisible(false);
    box->addChild(hidden);
    auto label = Label::create();
    label->setName("info");
    label->setString("hello");
    scene->addChild(label);
    director->runWithScene(scene);
}

// Comments out every line whose first word is `shot` or `dump`.
std::string withoutFileCommands(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t word = line.find_first_not_of(" \t\r");
        if (word != std::string::npos && (line.compare(word, 4, "shot") == 0 || line.compare(word, 4, "dump") == 0))
            out += '#';
        out += line;
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    buildScene();
    Application::getInstance()->reset();
    CountingTarget target;
    driver::Records records;
    std::ostringstream out;
    driver::ScriptRunner runner(target, records, out);
    try {
        runner.run(withoutFileCommands(std::string(reinterpret_cast<const char*>(data), size)), "fuzz.txt");
    } catch (const OutOfSteps&) {
    }
    Director::getInstance()->reset();
    return 0;
}
