#pragma once
// The keys of the key-value store that are read straight from the store rather than through
// an owning manager, and the checked reads every saved value goes through.
#include <cstdint>
#include <string>

namespace game::savedkeys {

inline constexpr const char* kYinSiAgree = "yinsi_agree";
inline constexpr const char* kHasPingFen = "has_pingfen";
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kSoundFlag = "sound_flag";

// A saved value of another type, or outside its range, reads as the default (logged): a
// file edited by hand or written by another version must not put the game in a state it
// cannot be in. A flag is a bool or the number 0 or 1.
bool readBool(const std::string& key, bool fallback);
int32_t readInt(const std::string& key, int32_t fallback, int32_t min, int32_t max);

// The parent's consent to the privacy policy (false when never given).
bool getYinSiAgree();
void setYinSiAgree(bool agreed);

}  // namespace game::savedkeys
