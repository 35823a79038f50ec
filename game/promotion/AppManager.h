#pragma once
// The studio's other apps: three lists fetched from the app server as JSON (exit, new, hot),
// apps already installed on the device left out, icons downloaded into memory one at a time,
// and the random badge slots of the app wall. Nothing is stored on disk.
//
// Failed requests come back after a back-off (1 s, doubling up to 60 s, per list and per
// icon), so a phone without network sends a few requests a minute, not one per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/Image.h"
#include "game/framework/BrixSingleton.h"

namespace engine {
class HttpClient;
class HttpResponse;
class ImageDecodeQueue;
}  // namespace engine

namespace game {

// One promoted app. Copies share the icon image.
struct APP_TYPE {
    int32_t app_id = 0;
    std::string app_name;     // display name; joins an icon download to its entries
    std::string app_link;     // the app's page; two entries with equal links are one app
    std::string app_image;    // icon URL
    std::string ac_image2;
    std::string ac_image1;
    engine::RefPtr<engine::Image> icon;  // null until the icon has arrived
    bool is_recommend = false;           // opened through its package rather than its link
    std::string package;                 // from the link's query; empty when it names none
};

class AppManager : public BrixManagerSingleton<AppManager> {
public:
    enum class ListKind { TuiChu, Xin, HuoBao };

    static constexpr const char* kTuiChuPath = "/port/api/appList?type=1";
    static constexpr const char* kXinPath = "/port/api/appList?type=2";
    static constexpr const char* kHuoBaoPath = "/port/api/appList?type=5";
    static constexpr const char* kTuiChuTag = "http_tuichu_app";
    static constexpr const char* kXinTag = "http_xin_app";
    static constexpr const char* kHuoBaoTag = "http_huobao_app";
    static constexpr const char* kTuiChuIconPrefix = "tuichu_";
    static constexpr const char* kXinIconPrefix = "xin_";
    static constexpr const char* kHuoBaoIconPrefix = "huobao_";
    static constexpr const char* kPollNodeName = "http_request_node";
    static constexpr double kPollSeconds = 0.02;
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 60;
    // A list longer than this is cut: no screen shows more, and a hostile answer stays cheap.
    static constexpr size_t kMaxApps = 200;
    // A list answer longer than this is refused before it is read, like a malformed one: real
    // ones are a few KB, and reading megabytes would stall frames.
    static constexpr size_t kMaxListBodyBytes = 256u << 10;
    // An icon larger than this on a side is kept as an empty picture, like one that does not decode.
    static constexpr int kMaxIconSide = 1024;
    // Failed tries (with their back-off) after which an icon is given up for the run.
    static constexpr int kMaxIconTries = 5;
    // Icons are decoded off the main thread and kept at most this large on a side: twice the
    // largest frame they are drawn in (140 design units), more than a phone's pixels there.
    static constexpr int kIconSide = 256;
    // Decoded icons held at once; past it the one used longest ago goes and is fetched again
    // when a view needs it. The background poll fetches only while there is room.
    static constexpr size_t kIconBudgetBytes = 16u << 20;
    static constexpr const char* kDecodeKey = "app_icon_decodes";
    // Rounds of the badge-spreading loop before the slots are spread by rule.
    static constexpr int kMaxSpreadRounds = 1000;
    static constexpr int kNoBadPair = 666;
    // The package this application has when the setting names none.
    static constexpr const char* kDefaultOwnPackage = "com.moonbeamkids.toothfairy";

    // The list requests; each does nothing while its request is pending, waiting out a
    // back-off, or has succeeded.
    void addTuiChuAppHttp();
    void addXinAppHttp();
    void addHuoBaoAppHttp();
    void onResponseCallback(engine::HttpClient* client, engine::HttpResponse* response);
    // The body of a successful answer for list `kind`, as the response handler takes it: the
    // entries added, the badges drawn again for the hot list. False (with why) when the body
    // is no list at all.
    bool takeListBody(ListKind kind, const std::vector<char>& body, std::string* error);

    // Icon of entry `index` of the new, exit or hot list; out of range, ready, pending or
    // backing off: nothing.
    void addPngHttp(int index);
    void addPngHttp2(int index);
    void addPngHttp3(int index);
    void onResponseCallbackApp(engine::HttpClient* client, engine::HttpResponse* response);

    // Sorts the badge slots; the slot to draw again when two lie closer than 2, else kNoBadPair.
    int getNotGoodIndex();
    // Fields of `text` cut at every `ch`; a trailing separator adds no empty field.
    static std::vector<std::string> split(const std::string& text, char ch);
    static bool ishadValueFromVector(const std::vector<std::string>& values, const std::string& value);
    // Apps compare by link alone.
    static bool ishadValueFromVector(const std::vector<APP_TYPE>& values, const APP_TYPE& value);
    // The "package" value of a link's query; empty when there is none.
    static std::string getPackageFromLink(const std::string& link);

    virtual bool getisFirst() { return isFirst_; }
    virtual void setisFirst(bool value) { isFirst_ = value; }
    bool getIsTuiChu() const { return isTuiChu_; }
    bool getIsXin() const { return isXin_; }
    bool getIsHuoBao() const { return isHuoBao_; }
    // Kept in BrixData, where the host calls read it.
    bool getSelfType() const;

    std::vector<APP_TYPE>& getTuiChuList() { return tuiChu_; }
    std::vector<APP_TYPE>& getXinList() { return xin_; }
    std::vector<APP_TYPE>& getHuoBaoList() { return huoBao_; }
    int getBadgePattern() const { return badgePattern_; }
    void setBadgePattern(int pattern) { badgePattern_ = pattern; }
    int32_t* getBottomNew() { return bottomNew_; }

    // The tags of requests sent and not failed.
    const std::vector<std::string>& getIconRequestTags() const { return iconTags_; }
    const std::vector<std::string>& getListRequestTags() const { return listTags_; }
    // Seconds until a failed list or icon may be asked for again (0: now).
    double getListRetryDelay(ListKind kind) const;
    double getIconRetryDelay(const std::string& tag) const;
    // The picture of an icon that is given up (undecodable, refused with a 4xx, or its tries used
    // up): one clear pixel, shared, so that the views place it and go on to the next app.
    static engine::Image* blankIcon();
    // A view shows `icon`: it is the last to go when the budget is full.
    void noteIconUsed(const engine::Image* icon);
    // Bytes of the decoded icons held now, and decodes not yet taken.
    size_t getIconBytes() const { return iconBytes_; }
    size_t getPendingDecodes() const;
    // Whether the icon of that tag went for the budget (and waits for a view to ask again).
    bool isIconEvicted(const std::string& tag) const { return evictedTags_.count(tag) > 0; }
    // This application's own package: the setting, or kDefaultOwnPackage.
    static std::string getOwnPackage();

    virtual ~AppManager();

private:
    friend class BrixManagerSingleton<AppManager>;
    AppManager();

    // What a failure leaves behind: when the next try may go, and how long the one after waits.
    struct BackOff {
        double notBefore = 0;
        double nextDelay = kFirstRetrySeconds;
        int failures = 0;
        bool waiting(double now) const { return now < notBefore; }
        void failed(double now);
    };

    struct ListInfo {
        ListKind kind;
        const char* path;
        const char* tag;
        const char* iconPrefix;
    };
    static const ListInfo& info(ListKind kind);
    static const ListInfo* infoForTag(const std::string& tag);
    std::vector<APP_TYPE>& list(ListKind kind);
    bool& loaded(ListKind kind);

    void addListHttp(ListKind kind);
    void onListFailure(const ListInfo& list, const std::string& error);
    // False (with why) when the body is no list at all.
    bool onListBody(const ListInfo& list, const std::vector<char>& body, std::string* error);
    void addIconHttp(ListKind kind, int index);
    // Every entry still without an icon whose tag is `tag` gets `image`.
    void setIcon(const std::string& tag, engine::Image* image);
    // Hands the icon's bytes to the decode worker, and takes what it has finished.
    void decodeIcon(const std::string& tag, const std::vector<char>& body);
    void takeDecodedIcons();
    // Drops the icons used longest ago until the held ones fit the budget.
    void trimIcons();
    void redrawBadges();
    void startIconPoll();
    void onPollTick();

    bool isTuiChu_ = false;
    bool isXin_ = false;
    bool isHuoBao_ = false;
    int32_t badgePattern_ = 0;
    int32_t bottomNew_[6] = {1, 6, 10, 20, 30, 40};
    std::vector<APP_TYPE> tuiChu_;
    std::vector<APP_TYPE> xin_;
    std::vector<APP_TYPE> huoBao_;
    std::vector<std::string> iconTags_;
    std::vector<std::string> listTags_;
    bool isFirst_ = true;
    BackOff listBackOff_[3];
    std::map<std::string, BackOff> iconBackOff_;

    // A decoded icon held for the lists, by tag; `lastUse` orders them for the budget.
    struct HeldIcon {
        std::string tag;
        engine::RefPtr<engine::Image> image;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    std::vector<HeldIcon> held_;
    size_t iconBytes_ = 0;
    uint64_t useClock_ = 0;
    std::set<std::string> evictedTags_;
    std::unique_ptr<engine::ImageDecodeQueue> decoder_;  // made at the first icon
    int decodeProbeId_ = 0;
};

}  // namespace game
