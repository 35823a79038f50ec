#pragma once
// The keys of the key-value store that are read straight from the store rather than through
// an owning manager.
namespace game::savedkeys {

inline constexpr const char* kYinSiAgree = "yinsi_agree";
inline constexpr const char* kHasPingFen = "has_pingfen";
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kSoundFlag = "sound_flag";

// The parent's consent to the privacy policy (false when never given).
bool getYinSiAgree();
void setYinSiAgree(bool agreed);

}  // namespace game::savedkeys
