/*
 * Runs a tool bar: groups of tools under the node "tool", each tapped or dragged out, and a paged
 * bar whose pages slide sideways. A touch is a possible tap while the click node is set; once a
 * drag is accepted the click node is cleared, and later moves and the release go to the drop hooks
 * and the drop node. Homes recorded on the first enter let a dragged tool, or the whole bar,
 * return to its place. The paged bar runs the base handling first and reads the click node
 * afterwards to choose between following the finger, snapping to a page and leaving a drag alone.
 */
#include "game/widgets/ToolView.h"

#include <cmath>
#include <cstdlib>

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixEffectManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {
constexpr const char* kTapSound = "click_btn.mp3";
constexpr const char* kOpenSuffix = "kai";
constexpr const char* kClosedSuffix = "guan";
// Degrees to either side: one sweep covers 40 and a full cycle takes two sweeps, 1 second.
constexpr float kSwing = 20.0f;
constexpr float kSwingSeconds = 0.5f;

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// Never picked by a touch, and not tools of their own.
bool isNotATool(const Node* node) { return node->getName() == "noclick" || node->getName() == "yingzi"; }

// The box a "kai" / "guan" look belongs to: its name without the suffix and the separator.
std::string boxPrefix(const std::string& name) {
    if (endsWith(name, kOpenSuffix)) return name.substr(0, name.size() - 4);
    if (endsWith(name, kClosedSuffix)) return name.substr(0, name.size() - 5);
    return name;
}
}  // namespace

ToolView::~ToolView() = default;

Node* ToolView::getToolNode() {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("tool") : nullptr;
}

// Walks two levels, groups and then their children, and passes shadows and "noclick" nodes along
// too, so callbacks filter for themselves. The references held in the copies keep a tool alive
// even if the callback detaches it.
template <class Fn>
void ToolView::forEachTool(Fn fn) {
    Node* tool = getToolNode();
    if (!tool) return;
    // Copies, since a callback may reorder children (z-order changes) or stop actions.
    std::vector<RefPtr<Node>> groups(tool->getChildren());
    for (auto& group : groups) {
        std::vector<RefPtr<Node>> tools(group->getChildren());
        for (auto& t : tools) fn(group.get(), t.get());
    }
}

// Homes are taken once only; recording again on a later enter could store a tool that is lifted or
// swung as its resting place.
void ToolView::onEnter() {
    BrixDropView::onEnter();
    if (!homesRecorded_) recordHomes();
}

void ToolView::recordHomes() {
    homesRecorded_ = true;
    forEachTool([this](Node* group, Node* t) {
        toolHomes_.push_back({group->getName() + t->getName(), t->getTag(), t->getPosition(), t->getRotation()});
    });
}

// Matches on group name plus tool name plus tag, so that combination must be unique within the
// bar: the first match wins. A tool moved to a parent of another name finds no home. The result
// points into the vector, so don't keep it across an append.
const TOOLPOSITION* ToolView::findHome(Node* t) const {
    if (!t || !t->getParent()) return nullptr;
    std::string name = t->getParent()->getName() + t->getName();
    for (const auto& home : toolHomes_)
        if (home.name == name && home.tag == t->getTag()) return &home;
    return nullptr;
}

// Refusing is the default: without an override that returns true, no tool leaves the bar.
bool ToolView::onToolDropBegan(engine::Touch*) { return false; }
void ToolView::onToolDropMoved(engine::Touch*) {}
void ToolView::onToolDropEnded(engine::Touch*) {}
void ToolView::onToolClick(engine::Touch*) {}
void ToolView::onCloseHeZi(const std::string&) {}

void ToolView::onInitTool() {
    forEachTool([this](Node*, Node* t) {
        t->stopAllActions();
        t->setVisible(true);
        if (const TOOLPOSITION* home = findHome(t)) {
            t->setPosition(home->position);
            t->setRotation(home->rotation);
            t->setColor(engine::Color3B::white());
        }
    });
    // Must follow the loop, which has just made both looks of each box visible; null closes all
    // boxes.
    onDecodeHeZiState(nullptr);
}

// Toggles the box whose look is `node`. Given "box_guan", "box_kai" appears and "box_guan" hides;
// given "box_kai", it is the reverse. Other boxes end up closed. Null, or a name of four
// characters or fewer, closes all. Shadows then follow each tool's visibility, including tools
// that are no box.
void ToolView::onDecodeHeZiState(Node* node) {
    bool given = node && node->getName().size() > 4;
    std::string prefix = given ? boxPrefix(node->getName()) : std::string();
    bool nodeOpen = given && endsWith(node->getName(), kOpenSuffix);
    bool nodeClosed = given && endsWith(node->getName(), kClosedSuffix);
    forEachTool([&](Node*, Node* t) {
        const std::string& name = t->getName();
        if (name.size() <= 3 || isNotATool(t)) return;
        bool same = given && boxPrefix(name) == prefix;
        if (endsWith(name, kOpenSuffix))
            t->setVisible(same && !nodeOpen);
        else if (endsWith(name, kClosedSuffix))
            t->setVisible(!(same && nodeClosed));
        setShadowsVisible(t, t->isVisible());
    });
}

void ToolView::onToolClickMove() {
    Node* t = getClickNode();
    if (!t) return;
    t->runAction(engine::MoveBy::create(kLiftSeconds, Vec2(0, kLift)));
    setShadowsVisible(t, false);
}

// Works on the drop node, so onToolDropBegan has to set it first. The swing never finishes by
// itself; onToolClickDropMoveEnd stops it.
void ToolView::onToolClickDropMove() {
    Node* t = getDropNode();
    if (!t) return;
    t->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::RotateTo::create(kSwingSeconds, -kSwing), engine::RotateTo::create(kSwingSeconds, kSwing)})));
    t->runAction(engine::MoveBy::create(kLiftSeconds, Vec2(0, kLift)));
    setShadowsVisible(t, false);
}

void ToolView::onToolClickDropMoveEnd() {
    Node* t = getDropNode();
    if (!t) {
        onInitTool();
        return;
    }
    // The release may come in mid-lift or mid-swing, so position and rotation are set outright,
    // not undone by a reverse move.
    t->stopAllActions();
    if (const TOOLPOSITION* home = findHome(t)) {
        t->setRotation(home->rotation);
        t->setPosition(home->position);
    }
    // A tool hidden during the drag keeps its shadows hidden.
    if (t->isVisible()) setShadowsVisible(t, true);
}

Node* ToolView::toolAt(const Vec2& p) {
    Node* tool = getToolNode();
    if (!tool) return nullptr;
    // Groups are tried in child order and the first hit wins; only within a group does the later
    // child, drawn on top, come first.
    for (auto& group : tool->getChildren()) {
        const auto& tools = group->getChildren();
        // The top-most first.
        for (size_t i = tools.size(); i-- > 0;) {
            Node* t = tools[i].get();
            if (!isNotATool(t) && getIsClickNode(t, p)) return t;
        }
    }
    return nullptr;
}

bool ToolView::onTouchBegan(engine::Touch* touch) {
    // Stored even when no tool is hit: the paged bar may still claim this touch for its background
    // and measures the swipe from here.
    touchStart_ = touch->getLocation();
    setClickNode(nullptr);
    Node* t = toolAt(touchStart_);
    if (!t) return false;
    setClickNode(t);
    return true;
}

// A second finger on a tool is held from the scene behind and ignored; one elsewhere on
// the screen plays on.
bool ToolView::claimsOtherTouch(engine::Touch* touch) { return toolAt(touch->getLocation()) != nullptr; }

void ToolView::onTouchMoved(engine::Touch* touch) {
    Node* clicked = getClickNode();
    if (!clicked) {
        onToolDropMoved(touch);
        return;
    }
    if (clicked->getName() == "bg") return;
    bool starts = false;
    if (getDropType() == TOOL_DROP_MOVE) {
        starts = true;
    } else if (getDropType() == TOOL_DROP_PULL) {
        float pull = kPullDistance * BrixScreenManager::getScreenSmallScale680_1024();
        Vec2 d = touch->getLocation() - touchStart_;
        // Away from the bar: to the left of a vertical bar, upwards from a horizontal one.
        starts = getIsVertical() ? -d.x >= pull : d.y >= pull;
    }
    // A refused drag leaves the click node set, so the next move past the threshold asks the hook
    // again and the release can still count as a tap.
    if (!starts || !onToolDropBegan(touch)) return;
    if (engine::Sprite* view = getDropingView()) BrixEffectManager::getInstance()->playToBigToSmall(view);
    setClickNode(nullptr);
    onToolClickDropMove();
}

void ToolView::onTouchEnded(engine::Touch* touch) {
    Node* clicked = getClickNode();
    if (clicked) {
        Vec2 d = touch->getLocation() - touchStart_;
        // Truncated to whole points: anything below 51 on each axis is still a tap.
        bool still = static_cast<int>(std::fabs(d.x)) <= kTapSlop && static_cast<int>(std::fabs(d.y)) <= kTapSlop;
        if (still && clicked->getName() != "bg") {
            BrixSoundManager::getInstance()->onPlayEffect(kTapSound);
            onToolClick(touch);
        }
        // The click node stays set here; the paged bar reads it next to know that no drag took
        // place.
        return;
    }
    // Before the hook, so that it finds the tool at home and may then hide or move it. A hook that
    // cleared the drop node first would turn this call into a reset of the whole bar.
    onToolClickDropMoveEnd();
    onToolDropEnded(touch);
}

// --- pages

MoveToolView::~MoveToolView() = default;

Node* MoveToolView::getPageDots() {
    if (!pageDots_) {
        pageDots_ = Node::create();
        if (Node* ui = getUINode()) ui->addChild(pageDots_);
    }
    return pageDots_.get();
}

// Without `animated` the strip does not jump: it starts at the last page and rolls to the current
// one, taking kPageSeconds per page, so three pages take three times that.
void MoveToolView::onInitPage(bool animated) {
    if (Node* tool = getToolNode()) {
        // A snap still running from the last swipe must not fight this one.
        tool->stopAllActions();
        Vec2 to(pageX(getCurrentPage()), 0);
        if (animated) {
            tool->runAction(engine::MoveTo::create(kPageSeconds, to));
        } else {
            tool->setPosition(pageX(getMaxPage()), 0);
            tool->runAction(engine::MoveTo::create(static_cast<float>(getMaxPage()) * kPageSeconds, to));
        }
    }

    Node* dots = getPageDots();
    dots->removeAllChildren();
    int pages = getMaxPage();
    for (int i = 1; i <= pages; ++i) {
        auto dot = engine::Sprite::create(i == getCurrentPage() ? kPageCurrentPicture : kPageOtherPicture);
        if (!dot) continue;
        float w = dot->getContentSize().width, h = dot->getContentSize().height;
        // Dots stand 1.5 widths apart and the row is centred in kPageWidth: three dots 20 wide are
        // spaced by 30 and start at (kPageWidth - 90) / 2.
        dot->setPosition(1.5f * w * static_cast<float>(i - 1) + (kPageWidth - 1.5f * w * static_cast<float>(pages)) / 2,
                         0.75f * h);
        dots->addChild(dot);
    }

    if (getLastPage() != getCurrentPage()) {
        // Stored before the hook runs, so an onInitPage called from within onDecodePage does not
        // trigger it again.
        setLastPage(getCurrentPage());
        onDecodePage();
    }
}

bool MoveToolView::onTouchBegan(engine::Touch* touch) {
    if (ToolView::onTouchBegan(touch)) return true;
    Node* ui = getUINode();
    Node* bg = ui ? ui->getChildByName("bg") : nullptr;
    if (!getIsClickNode(bg, touch->getLocation())) return false;
    setClickNode(bg);
    return true;
}

bool MoveToolView::claimsOtherTouch(engine::Touch* touch) {
    Node* ui = getUINode();
    return ToolView::claimsOtherTouch(touch) || getIsClickNode(ui ? ui->getChildByName("bg") : nullptr, touch->getLocation());
}

void MoveToolView::onTouchMoved(engine::Touch* touch) {
    // Compared with the state after the base call, this singles out the one move in which a drag
    // begins.
    bool hadClickNode = getClickNode() != nullptr;
    ToolView::onTouchMoved(touch);
    Node* tool = getToolNode();
    if (getClickNode()) {
        if (!tool || !getUINode()) return;
        Node* page = tool->getChildByName("tool" + std::to_string(getCurrentPage()));
        float pageAt = page ? page->getPositionX() : -pageX(getCurrentPage());
        float sx = getUINode()->getScaleX();
        if (sx == 0) return;
        // The finger holds the strip: a snap still running lets go.
        tool->stopAllActions();
        // Computed from the touch's start, not added up move by move. Dividing by the scale turns
        // screen distance into layout units: with the page at 640, a finger 100 to the left and
        // scale 0.5, the strip goes to -200 - 640 = -840.
        tool->setPositionX((touch->getLocation().x - getTouchStart().x) / sx - pageAt);
    } else if (hadClickNode) {
        // A drag began: the strip goes back to its page.
        onInitPage(true);
    }
}

void MoveToolView::onTouchEnded(engine::Touch* touch) {
    ToolView::onTouchEnded(touch);
    if (!getClickNode()) return;
    float dx = touch->getLocation().x - getTouchStart().x;
    // A swipe must exceed a seventh of the window's width, 100 of 700; a shorter one glides back
    // to the same page. Moving right goes to the previous page, and pages stay within 1 and
    // getMaxPage().
    float swipe = engine::Director::getInstance()->getWinSize().width / 7;
    if (getCurrentPage() > 1 && dx > swipe) setCurrentPage(getCurrentPage() - 1);
    if (getCurrentPage() < getMaxPage() && -dx > swipe) setCurrentPage(getCurrentPage() + 1);
    onInitPage(true);
}

}  // namespace game
