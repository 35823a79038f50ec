/*
 * Acts as a shared board for the run: one part of the game stores a value through a setter and
 * another reads it later through the same getInstance() object. Setters assign without a range
 * check and notify nobody, so a reader has to fetch the value at the moment it needs it.
 * destroyInstance() discards all the values together, and the next getInstance() starts again from
 * the member initialisers at the end of the class.
 */
#pragma once
// What the running game remembers in memory only: the items chosen in the story scenes, the
// advertising state the host reported, and the installed apps. Nothing here is saved.
#include <string>
#include <vector>

#include "game/framework/BrixSingleton.h"

namespace game {

class BrixData : public BrixManagerSingleton<BrixData> {
public:
    // Item numbers count from 1; 0 means nothing chosen.
    virtual bool getBannerSuccess() const { return bannerSuccess_; }
    virtual void setBannerSuccess(bool value) { bannerSuccess_ = value; }
    virtual bool getBannerClose() const { return bannerClose_; }
    virtual void setBannerClose(bool value) { bannerClose_ = value; }
    virtual bool getISAPPQUEST() const { return isAppQuest_; }
    virtual void setISAPPQUEST(bool value) { isAppQuest_ = value; }
    virtual bool getFirstHome() const { return firstHome_; }
    virtual void setFirstHome(bool value) { firstHome_ = value; }
    // The setters of the item numbers take any int as it is, so a caller must pass 0 or a valid
    // number itself.
    virtual int getDressXieZi() const { return dressXieZi_; }
    virtual void setDressXieZi(int value) { dressXieZi_ = value; }
    virtual int getDressShouChi() const { return dressShouChi_; }
    virtual void setDressShouChi(int value) { dressShouChi_ = value; }
    virtual int getDressLiZi() const { return dressLiZi_; }
    virtual void setDressLiZi(int value) { dressLiZi_ = value; }
    virtual int getDressLianYiQun() const { return dressLianYiQun_; }
    virtual void setDressLianYiQun(int value) { dressLianYiQun_ = value; }
    virtual int getDressTouFa() const { return dressTouFa_; }
    virtual void setDressTouFa(int value) { dressTouFa_ = value; }
    virtual int getDressTouShi() const { return dressTouShi_; }
    virtual void setDressTouShi(int value) { dressTouShi_ = value; }
    virtual int getDressChiBang() const { return dressChiBang_; }
    virtual void setDressChiBang(int value) { dressChiBang_ = value; }
    virtual int getBoxHeZi() const { return boxHeZi_; }
    virtual void setBoxHeZi(int value) { boxHeZi_ = value; }
    virtual int getBoxCaiBu() const { return boxCaiBu_; }
    virtual void setBoxCaiBu(int value) { boxCaiBu_ = value; }
    virtual int getBoxTieTu() const { return boxTieTu_; }
    virtual void setBoxTieTu(int value) { boxTieTu_ = value; }
    virtual int getBoxBaoShi() const { return boxBaoShi_; }
    virtual void setBoxBaoShi(int value) { boxBaoShi_ = value; }
    virtual int getMoFaBangBaoShi() const { return moFaBangBaoShi_; }
    virtual void setMoFaBangBaoShi(int value) { moFaBangBaoShi_ = value; }
    virtual int getYaoShi() const { return yaoShi_; }
    virtual void setYaoShi(int value) { yaoShi_ = value; }
    virtual bool getBannerVisible() const { return bannerVisible_; }
    virtual void setBannerVisible(bool value) { bannerVisible_ = value; }
    virtual bool getInterstitialSuccess() const { return interstitialSuccess_; }
    virtual void setInterstitialSuccess(bool value) { interstitialSuccess_ = value; }
    // Whether this build may download the studio's apps itself: the app list's word on its own
    // package (AppManager), read where an app is opened.
    virtual bool getSelfType() const { return selfType_; }
    virtual void setSelfType(bool value) { selfType_ = value; }
    // Returns a reference into this object: setAppList() replaces the contents behind it and
    // destroyInstance() ends its life, so copy the list if it has to outlast either.
    virtual const std::vector<std::string>& getAppList() const { return appList_; }
    virtual void setAppList(const std::vector<std::string>& list) { appList_ = list; }

    // `text` cut at every `separator` (non-empty), in order, without empty pieces.
    static std::vector<std::string> getStringVector(const std::string& text, const std::string& separator);

    // Public because the std::unique_ptr in BrixManagerSingleton deletes the object through its
    // default deleter, which has no friend access.
    virtual ~BrixData() = default;

private:
    // The constructor is private, so only the singleton base can build the object; without this
    // friendship its new T() would not compile.
    friend class BrixManagerSingleton<BrixData>;
    BrixData() = default;

    bool bannerSuccess_ = false;
    bool bannerClose_ = false;
    bool isAppQuest_ = false;
    bool firstHome_ = false;
    // Most items start at 1, so a scene that reads a choice before the player has made one still
    // gets the first item.
    int dressXieZi_ = 1;
    int dressShouChi_ = 1;
    int dressLiZi_ = 1;
    int dressLianYiQun_ = 1;
    int dressTouFa_ = 1;
    // Starts at 0, unlike the other dress fields, so a fresh run has nothing chosen here and
    // readers must cope with 0.
    int dressTouShi_ = 0;
    int dressChiBang_ = 1;
    // The box fields start at 0, so nothing counts as chosen until a setter has run.
    int boxHeZi_ = 0;
    int boxCaiBu_ = 0;
    int boxTieTu_ = 0;
    int boxBaoShi_ = 0;
    int moFaBangBaoShi_ = 1;
    int yaoShi_ = 0;
    bool bannerVisible_ = false;
    bool interstitialSuccess_ = false;
    // Stays true until setSelfType() is called, so code that reads it earlier sees downloading as
    // allowed.
    bool selfType_ = true;
    std::vector<std::string> appList_;
};

}  // namespace game
