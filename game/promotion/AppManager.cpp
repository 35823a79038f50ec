/*
 * Fills three in-memory app lists and gives their entries icons, driven by HTTP answers and
 * scene-root actions. A list answer goes through onResponseCallback and takeListBody to
 * onListBody; once the three lists have loaded, a poll starts asking for icons. An icon passes
 * from addIconHttp through onResponseCallbackApp and decodeIcon to the decode queue, and
 * takeDecodedIcons later hands the picture to the matching entries and trims to the budget. The
 * request tag ties the steps together: while it sits in listTags_ or iconTags_ nothing is
 * requested twice, so a failure or an eviction must remove it before a new try.
 */
#include "game/promotion/AppManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Records.h"
#include "engine/io/HttpClient.h"
#include "engine/io/ImageDecodeQueue.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "game/framework/BrixData.h"
#include "game/promotion/Recommendations.h"

namespace game {

using engine::Director;

namespace {

// Back-offs are measured on this clock, so a notBefore time and the time it is compared with must
// both come from here.
double now() { return Director::getInstance()->getGameTime(); }

// Action tags of the delayed list retries on the scene root, one per list.
constexpr int kRetryActionTag[3] = {8101, 8102, 8103};

// The enum value is the index into the retry tags, the back-offs and the table in info(), so these
// must keep the order of ListKind.
size_t indexOf(AppManager::ListKind kind) { return static_cast<size_t>(kind); }

// A string member, or "" when it is missing or of another type.
std::string stringMember(const engine::JsonValue& app, const char* key) {
    auto value = app.string(key);
    return value ? std::string(*value) : std::string();
}

// An integer member within 32 bits, or 0 when it is missing, of another type or too large.
int32_t intMember(const engine::JsonValue& app, const char* key) {
    auto value = app.integer(key);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(*value);
}

}  // namespace

AppManager::AppManager() : badgePattern_(engine::randomMod(6)) {}

AppManager::~AppManager() {
    // The probe calls into this object and reads decoder_, so it is unregistered before the queue
    // is stopped and destroyed.
    if (decodeProbeId_) engine::records::removePendingRequestsProbe(decodeProbeId_);
    if (decoder_) decoder_->stop();
}

// Sets the wait for this failure and doubles the one after it. From a fresh state the waits run 1,
// 2, 4, 8, 16, 32 and then 60 seconds, because min() cuts 64 down to the cap.
void AppManager::BackOff::failed(double at) {
    ++failures;
    notBefore = at + nextDelay;
    nextDelay = std::min(nextDelay * 2, kLongestRetrySeconds);
}

const AppManager::ListInfo& AppManager::info(ListKind kind) {
    // The table is static, so the references and pointers handed out by info() and infoForTag()
    // stay valid for the whole run.
    static const ListInfo lists[3] = {
        {ListKind::TuiChu, kTuiChuPath, kTuiChuTag, kTuiChuIconPrefix},
        {ListKind::Xin, kXinPath, kXinTag, kXinIconPrefix},
        {ListKind::HuoBao, kHuoBaoPath, kHuoBaoTag, kHuoBaoIconPrefix},
    };
    return lists[indexOf(kind)];
}

// Compares the whole tag; null tells onResponseCallback that the answer belongs to no list.
const AppManager::ListInfo* AppManager::infoForTag(const std::string& tag) {
    for (ListKind kind : {ListKind::TuiChu, ListKind::Xin, ListKind::HuoBao})
        if (tag == info(kind).tag) return &info(kind);
    return nullptr;
}

std::vector<APP_TYPE>& AppManager::list(ListKind kind) {
    switch (kind) {
        case ListKind::TuiChu: return tuiChu_;
        case ListKind::Xin: return xin_;
        default: return huoBao_;
    }
}

// Gives the flag itself, so onListBody can raise it through the same call that onResponseCallback
// uses to test it.
bool& AppManager::loaded(ListKind kind) {
    switch (kind) {
        case ListKind::TuiChu: return isTuiChu_;
        case ListKind::Xin: return isXin_;
        default: return isHuoBao_;
    }
}

std::string AppManager::getOwnPackage() {
    const std::string& setting = engine::Settings::getInstance()->getPackageName();
    return setting.empty() ? std::string(kDefaultOwnPackage) : setting;
}

double AppManager::getListRetryDelay(ListKind kind) const {
    return std::max(0.0, listBackOff_[indexOf(kind)].notBefore - now());
}

double AppManager::getIconRetryDelay(const std::string& tag) const {
    auto it = iconBackOff_.find(tag);
    return it == iconBackOff_.end() ? 0 : std::max(0.0, it->second.notBefore - now());
}

// ---- lists ----

void AppManager::addTuiChuAppHttp() { addListHttp(ListKind::TuiChu); }
void AppManager::addXinAppHttp() { addListHttp(ListKind::Xin); }
void AppManager::addHuoBaoAppHttp() { addListHttp(ListKind::HuoBao); }

// The tag stays in listTags_ after a success, which turns later calls into no-ops. Without a
// configured server the call returns before the tag is recorded, so a later call can still go out.
void AppManager::addListHttp(ListKind kind) {
    const ListInfo& l = info(kind);
    if (ishadValueFromVector(listTags_, l.tag)) return;
    if (listBackOff_[indexOf(kind)].waiting(now())) return;
    if (!engine::Settings::getInstance()->serverConfigured()) return;
    std::string url = engine::Settings::getInstance()->getServerUrl() + l.path;
    // Through getInstance(): the handler may outlive a manager that tests drop between runs.
    auto request = engine::HttpRequest::create(url, l.tag, [](engine::HttpClient* c, engine::HttpResponse* r) {
        AppManager::getInstance()->onResponseCallback(c, r);
    });
    // Recorded before the request goes out, so that onListFailure finds the tag to remove however
    // soon the answer comes.
    listTags_.push_back(l.tag);
    engine::HttpClient::getInstance()->send(request.get());
}

void AppManager::onResponseCallback(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    const ListInfo* l = request ? infoForTag(request->getTag()) : nullptr;
    if (!l) return;
    if (!response->isSucceed()) {
        onListFailure(*l, response->getErrorBuffer());
        return;
    }
    // A loaded list is not filled again: a late second answer would otherwise add entries and
    // redraw the badge slots.
    if (loaded(l->kind)) return;
    std::string error;
    if (!takeListBody(l->kind, response->getResponseData(), &error)) {
        // A garbled or cut answer is no list: asked for again, like a failed request.
        onListFailure(*l, error);
        return;
    }
    listBackOff_[indexOf(l->kind)] = BackOff{};

    // The lists may arrive in whatever order. The answer that completes the three passes this
    // test, reports it to BrixData and starts the icon poll.
    if (isTuiChu_ && isXin_ && isHuoBao_) BrixData::getInstance()->setISAPPQUEST(true);
    if (isTuiChu_ && isXin_ && isHuoBao_) startIconPoll();
}

bool AppManager::takeListBody(ListKind kind, const std::vector<char>& body, std::string* error) {
    if (body.size() > kMaxListBodyBytes) {
        *error = std::string(info(kind).tag) + ": body of " + std::to_string(body.size()) + " bytes is over the limit of " +
                 std::to_string(kMaxListBodyBytes);
        return false;
    }
    if (!onListBody(info(kind), body, error)) return false;
    // The slots are drawn from the size of the hot list, so this has to wait until its entries are
    // in.
    if (kind == ListKind::HuoBao) redrawBadges();
    return true;
}

void AppManager::onListFailure(const ListInfo& l, const std::string& error) {
    listTags_.erase(std::remove(listTags_.begin(), listTags_.end(), l.tag), listTags_.end());
    BackOff& backOff = listBackOff_[indexOf(l.kind)];
    // Read before failed() doubles it: the first failure waits 1 s here, while nextDelay already
    // moves on to 2 s for a second one.
    double delay = backOff.nextDelay;
    backOff.failed(now());
    ENGINE_LOG_WARN("http fail: %s", error.c_str());
    // The retry is an action on the scene root, which outlives every scene change.
    engine::Scene* root = Director::getInstance()->getRunningScene();
    // Without a running scene there is nothing to carry the timer. The back-off is still recorded,
    // and a later call for this list can go out once it has passed.
    if (!root) return;
    int tag = kRetryActionTag[indexOf(l.kind)];
    // Keeps one retry per list: an earlier one still waiting is replaced instead of running beside
    // the new one.
    root->stopActionByTag(tag);
    ListKind kind = l.kind;
    auto retry = engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([kind] {
                                               AppManager* m = AppManager::getInstance();
                                               // Due now, whatever rounding game time did.
                                               m->listBackOff_[indexOf(kind)].notBefore = 0;
                                               m->addListHttp(kind);
                                           })});
    retry->setTag(tag);
    root->runAction(retry);
}

// The shape of the body is checked before the list is touched, so a false return leaves the
// entries as they were. A single element that is not an object is skipped and does not fail the
// answer.
bool AppManager::onListBody(const ListInfo& l, const std::vector<char>& body, std::string* error) {
    auto doc = engine::JsonDocument::parse(std::string_view(body.data(), body.size()));
    if (!doc.ok()) {
        *error = std::string(l.tag) + ": body does not parse: " + doc.error();
        return false;
    }
    engine::JsonValue apps = doc.root().object("data").array("apps");
    if (!apps.isArray()) {
        *error = std::string(l.tag) + ": no \"data\" -> \"apps\" array";
        return false;
    }
    std::vector<std::string> installed = BrixData::getInstance()->getAppList();
    std::unordered_set<std::string> installedSet(installed.begin(), installed.end());
    std::string own = getOwnPackage();
    std::vector<APP_TYPE>& entries = list(l.kind);
    // Links already listed, so that a long answer stays linear.
    std::unordered_set<std::string> links;
    for (const APP_TYPE& e : entries) links.insert(e.app_link);

    for (size_t i = 0; i < apps.size(); ++i) {
        engine::JsonValue app = apps.at(i);
        if (!app.isObject()) continue;
        APP_TYPE entry;
        entry.app_id = intMember(app, "app_id");
        entry.app_name = stringMember(app, "app_name");
        entry.app_link = stringMember(app, "app_link");
        entry.app_image = stringMember(app, "app_image");
        entry.ac_image1 = stringMember(app, "ac_image1");
        entry.ac_image2 = stringMember(app, "ac_image2");
        entry.is_recommend = intMember(app, "is_recommend") != 0;
        entry.package = getPackageFromLink(entry.app_link);

        // An app without a package cannot be installed: it is listed.
        if (!entry.package.empty() && installedSet.count(entry.package)) {
            ENGINE_LOG_DEBUG("AppList : package_name = %s is installed", entry.package.c_str());
            // An answer made up of installed apps still counts as loaded, so the step that waits
            // for the three lists can go ahead.
            loaded(l.kind) = true;
            // This application's own record turns up among the installed apps, so its is_recommend
            // flag is picked up here, before the entry is left out.
            if (entry.package == own) {
                BrixData::getInstance()->setSelfType(entry.is_recommend);
                ENGINE_LOG_DEBUG("AppList : self type = %d", entry.is_recommend ? 1 : 0);
            }
            continue;
        }
        ENGINE_LOG_DEBUG("AppList : package_name = %s is not installed", entry.package.c_str());
        if (links.count(entry.app_link)) continue;
        // The limit counts entries kept, so installed apps and repeated links do not use it up.
        // What was added before the cut stays, and the answer still succeeds.
        if (entries.size() >= kMaxApps) {
            ENGINE_LOG_WARN("AppList : %s has more than %zu apps; the rest is left out", l.tag, kMaxApps);
            break;
        }
        ENGINE_LOG_DEBUG("AppList : %s", l.tag);
        loaded(l.kind) = true;
        links.insert(entry.app_link);
        entries.push_back(entry);
        const char* detail = l.kind == ListKind::TuiChu ? "http tuichu_app name:%s\niamge:%s\nimage1:%s\nimage2:%s"
                             : l.kind == ListKind::Xin  ? "http xin_app name:%s\niamge:%s\nimage1:%s\nimage2:%s"
                                                        : "http huobao_app name:%s\niamge:%s\nimage1:%s\nimage2:%s";
        ENGINE_LOG_DEBUG(detail, entry.app_name.c_str(), entry.app_image.c_str(), entry.ac_image1.c_str(),
                         entry.ac_image2.c_str());
    }
    return true;
}

// Returns the value of the first field named package. For "page?id=7&package=a.b" the query is cut
// into "id=7" and "package=a.b", and the second gives "a.b". A link without '?' is searched as a
// whole, and "package=" gives an empty result.
std::string AppManager::getPackageFromLink(const std::string& link) {
    size_t q = link.find('?');
    std::string query = q == std::string::npos ? link : link.substr(q + 1);
    for (const std::string& piece : split(query, '&')) {
        std::vector<std::string> fields = split(piece, '=');
        if (!fields.empty() && fields[0] == "package") return fields.size() > 1 ? fields[1] : std::string();
    }
    return {};
}

// ---- badges ----

void AppManager::redrawBadges() {
    int n = static_cast<int>(std::min<size_t>(huoBao_.size(), std::numeric_limits<int>::max()));
    bottomNew_[0] = engine::randomMod(6);
    // With an empty hot list there is no range to draw from, and the other five slots keep their
    // values.
    if (n > 0)
        for (int k = 1; k < 6; ++k) bottomNew_[k] = engine::randomMod(n);
    // Spreading is for lists of 15 or more; with a shorter list, slots may stay equal or adjacent.
    if (n < 15) return;
    for (int round = 0;; ++round) {
        // The index refers to the order after sorting, so it must be used before the slots are
        // sorted again. The check comes ahead of the round limit, so the outcome of the last draw
        // is still tested.
        int i = getNotGoodIndex();
        if (i == kNoBadPair) return;
        if (round == kMaxSpreadRounds) break;
        bottomNew_[i] = engine::randomMod(n);
        ENGINE_LOG_DEBUG("AppList : while (true)");
    }
    // Chance did not spread them: evenly over the list (n / 6 >= 2.5 keeps neighbours 2 apart).
    ENGINE_LOG_WARN("AppList : badge slots spread by rule after %d rounds", kMaxSpreadRounds);
    // With 15 apps this gives 0, 2, 5, 7, 10 and 12. Multiplying before dividing matters: k * (n /
    // 6) would give 0, 2, 4, 6, 8 and 10 and bunch the slots towards the start.
    for (int k = 0; k < 6; ++k) bottomNew_[k] = static_cast<int32_t>(static_cast<int64_t>(k) * n / 6);
}

// Sorting first makes it enough to compare neighbours. Of a close pair the upper slot is named, or
// the lower when both are equal: 0, 3, 4, 9, 12, 14 gives 2, while 0, 3, 3, 9, 12, 14 gives 1. The
// sort works on bottomNew_ itself, so a value may change its slot.
int AppManager::getNotGoodIndex() {
    int32_t* b = bottomNew_;
    std::sort(b, b + 6);
    for (int k = 0; k < 6; ++k) ENGINE_LOG_DEBUG("AppList : Bottom_New[%d] = %d", k, b[k]);
    for (int k = 0; k < 5; ++k)
        if (std::abs(static_cast<int64_t>(b[k]) - b[k + 1]) < 2) return b[k] < b[k + 1] ? k + 1 : k;
    return kNoBadPair;
}

// A field is closed by a separator or by the last character, so "a&&b&" gives "a", "" and "b". An
// empty text gives no fields, so callers must check before reading the first one.
std::vector<std::string> AppManager::split(const std::string& text, char ch) {
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ch) {
            fields.push_back(field);
            field.clear();
        } else {
            field += text[i];
            if (i + 1 == text.size()) fields.push_back(field);
        }
    }
    return fields;
}

bool AppManager::getSelfType() const { return BrixData::getInstance()->getSelfType(); }

bool AppManager::ishadValueFromVector(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool AppManager::ishadValueFromVector(const std::vector<APP_TYPE>& values, const APP_TYPE& value) {
    return std::any_of(values.begin(), values.end(), [&](const APP_TYPE& a) { return a.app_link == value.app_link; });
}

// ---- icons ----

void AppManager::addPngHttp(int index) { addIconHttp(ListKind::Xin, index); }
void AppManager::addPngHttp2(int index) { addIconHttp(ListKind::TuiChu, index); }
void AppManager::addPngHttp3(int index) { addIconHttp(ListKind::HuoBao, index); }

void AppManager::addIconHttp(ListKind kind, int index) {
    std::vector<APP_TYPE>& entries = list(kind);
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    APP_TYPE& entry = entries[static_cast<size_t>(index)];
    // A blank picture counts as an icon too, so an app whose icon was given up stops here.
    if (entry.icon) return;
    // Entries of one list with the same name share a tag, and so one download and one picture. The
    // prefix keeps the same name in another list apart.
    std::string tag = std::string(info(kind).iconPrefix) + entry.app_name;
    if (ishadValueFromVector(iconTags_, tag)) return;
    auto backOff = iconBackOff_.find(tag);
    if (backOff != iconBackOff_.end() && backOff->second.waiting(now())) return;
    auto request = engine::HttpRequest::create(entry.app_image, tag, [](engine::HttpClient* c, engine::HttpResponse* r) {
        AppManager::getInstance()->onResponseCallbackApp(c, r);
    });
    iconTags_.push_back(tag);
    engine::HttpClient::getInstance()->send(request.get());
}

engine::Image* AppManager::blankIcon() {
    // The static reference holds the picture for the whole run, so the raw pointer handed out
    // stays valid without the caller owning it.
    static engine::RefPtr<engine::Image> blank = engine::Image::fromPixels(1, 1, std::vector<uint8_t>(4, 0));
    return blank.get();
}

void AppManager::onResponseCallbackApp(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    if (!request) return;
    const std::string& tag = request->getTag();
    if (!response->isSucceed()) {
        // Opens the icon for another request, but no timer is set as it is for lists: the next try
        // comes from the poll or a view once the back-off has passed.
        iconTags_.erase(std::remove(iconTags_.begin(), iconTags_.end(), tag), iconTags_.end());
        BackOff& backOff = iconBackOff_[tag];
        backOff.failed(now());
        long status = response->getResponseCode();
        ENGINE_LOG_WARN("http fail: %s", response->getErrorBuffer().c_str());
        // A refusal (4xx) will not mend by asking again, nor will an icon that failed every try:
        // one broken URL must not hold up every app behind it.
        if ((status >= 400 && status < 500) || backOff.failures >= kMaxIconTries) {
            ENGINE_LOG_WARN("AppList : icon %s given up (status %ld, %d tries)", tag.c_str(), status, backOff.failures);
            // Putting the tag back closes the icon to further requests. One that keeps failing
            // without a 4xx waits at least 1, 2, 4 and 8 s between its tries and is given up at
            // the fifth failure.
            iconTags_.push_back(tag);
            setIcon(tag, blankIcon());
        }
        return;
    }
    iconBackOff_.erase(tag);
    decodeIcon(tag, response->getResponseData());
}

void AppManager::decodeIcon(const std::string& tag, const std::vector<char>& body) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    // A huge picture is refused before it is decoded.
    engine::codec::ImageHeader header;
    // The order of the tests matters, as the header's sizes are read after the probe has
    // succeeded. A side of 1024 passes, 1025 is refused.
    if (!engine::codec::probeImage(bytes, body.size(), &header) || header.width > kMaxIconSide ||
        header.height > kMaxIconSide) {
        // Kept as an empty picture: the slot shows nothing and the icon is not asked for again.
        ENGINE_LOG_WARN("AppList : icon %s does not decode", tag.c_str());
        setIcon(tag, blankIcon());
        return;
    }
    if (!decoder_) {
        decoder_ = std::make_unique<engine::ImageDecodeQueue>();
        // Headless steps wait for decodes in hand as they wait for the network.
        decodeProbeId_ = engine::records::addPendingRequestsProbe([this] { return static_cast<int>(decoder_->size()); });
    }
    // The tag stays among the icon request tags until the picture is taken: not asked twice.
    decoder_->pushBytes(tag, std::vector<uint8_t>(bytes, bytes + body.size()), kIconSide);
    // One repeating task on the scene root serves the whole queue, and isScheduled keeps the next
    // icon from adding another. Without a running scene the bytes wait in the queue until a later
    // icon sets the task up.
    engine::Scene* root = Director::getInstance()->getRunningScene();
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (root && !scheduler->isScheduled(kDecodeKey, root))
        scheduler->schedule([](float) { AppManager::getInstance()->takeDecodedIcons(); }, root, kDecodeKey, 0,
                            engine::Scheduler::kRepeatForever, 0, false);
}

size_t AppManager::getPendingDecodes() const { return decoder_ ? decoder_->size() : 0; }

void AppManager::takeDecodedIcons() {
    if (!decoder_) return;
    for (auto& done : decoder_->takeFinished(16)) {
        if (!done.image) {
            // A picture that failed to decode becomes the blank one; it does not enter held_ and
            // takes nothing from the budget.
            setIcon(done.path, blankIcon());
            continue;
        }
        // Rounded like the frames they are drawn in: no square corner shows beyond one.
        done.image = promotion::roundCorners(done.image.get());
        // Size is counted at 4 bytes a pixel: 256 by 256 takes 262144 bytes, so the 16 MiB budget
        // holds 64 such icons. The stamp from useClock_ is a running count, not a time, and makes
        // the new icon the most recent.
        HeldIcon held{done.path, done.image,
                      static_cast<size_t>(done.image->getWidth()) * static_cast<size_t>(done.image->getHeight()) * 4,
                      ++useClock_};
        evictedTags_.erase(done.path);
        iconBytes_ += held.bytes;
        held_.push_back(std::move(held));
        setIcon(done.path, done.image.get());
    }
    // Trimming comes after setIcon, because it clears dropped pictures from the entries. Done
    // earlier, it could drop a picture that is then set on an entry and stays there uncounted.
    trimIcons();
}

// Gives the icon the newest stamp. The blank picture is not in held_, so passing it changes
// nothing.
void AppManager::noteIconUsed(const engine::Image* icon) {
    for (HeldIcon& held : held_)
        if (held.image.get() == icon) held.lastUse = ++useClock_;
}

void AppManager::trimIcons() {
    // The last held picture stays even if it alone were over the budget.
    while (iconBytes_ > kIconBudgetBytes && held_.size() > 1) {
        auto oldest = std::min_element(held_.begin(), held_.end(),
                                       [](const HeldIcon& a, const HeldIcon& b) { return a.lastUse < b.lastUse; });
        // Entries hold references of their own, so removing the picture from held_ alone would not
        // free its memory.
        for (ListKind kind : {ListKind::TuiChu, ListKind::Xin, ListKind::HuoBao})
            for (APP_TYPE& entry : list(kind))
                if (entry.icon.get() == oldest->image.get()) entry.icon = nullptr;
        // Shown sprites keep their own copy of the pixels; a view that needs it asks again.
        iconTags_.erase(std::remove(iconTags_.begin(), iconTags_.end(), oldest->tag), iconTags_.end());
        // Makes the poll pass this icon over. Otherwise it could fetch the icon straight back,
        // push out another and go round without end.
        evictedTags_.insert(oldest->tag);
        iconBytes_ -= oldest->bytes;
        // Comes last, because the tag and the byte count are read through this iterator, which the
        // erase invalidates.
        held_.erase(oldest);
    }
}

// Entries are found by rebuilding their tags, not by a stored index, so one answer can serve
// several entries with the same name. Those that already have an icon keep it.
void AppManager::setIcon(const std::string& tag, engine::Image* image) {
    for (ListKind kind : {ListKind::TuiChu, ListKind::Xin, ListKind::HuoBao}) {
        std::string prefix = info(kind).iconPrefix;
        for (APP_TYPE& entry : list(kind)) {
            if (entry.icon || prefix + entry.app_name != tag) continue;
            entry.icon = image;
            if (kind == ListKind::TuiChu) ENGINE_LOG_DEBUG("http png success");
        }
    }
}

void AppManager::startIconPoll() {
    engine::Scene* root = Director::getInstance()->getRunningScene();
    // The named node marks a poll that is already running, so a repeated call adds no second one.
    if (!root || root->getChildByName(kPollNodeName)) return;
    auto node = engine::Node::create();
    node->setName(kPollNodeName);
    root->addChild(node);
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kPollSeconds),
         engine::CallFunc::create([] { AppManager::getInstance()->onPollTick(); })})));
}

// Looks for a missing icon through the exit, new and hot lists in that order, from the back of a
// list to its front. There must be room for one more full-size icon: with 63 of them held it still
// asks, with 64 it does not.
void AppManager::onPollTick() {
    // Fetching ahead stops when the budget is full: the rest come when a view asks for them.
    if (iconBytes_ + static_cast<size_t>(kIconSide) * kIconSide * 4 > kIconBudgetBytes) return;
    double t = now();
    for (ListKind kind : {ListKind::TuiChu, ListKind::Xin, ListKind::HuoBao}) {
        std::vector<APP_TYPE>& entries = list(kind);
        const std::string prefix = info(kind).iconPrefix;
        for (size_t k = entries.size(); k-- > 0;) {
            if (entries[k].icon) continue;
            std::string tag = prefix + entries[k].app_name;
            if (evictedTags_.count(tag)) continue;
            // An icon waiting out its back-off does not hold up the ones behind it.
            auto backOff = iconBackOff_.find(tag);
            if (backOff != iconBackOff_.end() && backOff->second.waiting(t)) continue;
            // The tick ends here whether or not a request went out. If this icon is still on its
            // way, addIconHttp does nothing and the tick stops at it, which keeps the poll to one
            // download at a time. Moving on to the next entry would start another download on the
            // following ticks.
            addIconHttp(kind, static_cast<int>(k));
            return;
        }
    }
}

}  // namespace game
