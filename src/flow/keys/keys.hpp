#pragma once
// Every key of the progress store, in one place, so no key is ever typed twice.

#include <string>
#include <string_view>

namespace keys {

// Selection and unlock progress.
inline constexpr std::string_view SelectMode = "SelectMode";
inline constexpr std::string_view SelectLevel = "SelectLevel";
inline constexpr std::string_view HighestLevel = "HighestLevel";
inline constexpr std::string_view HighestLevelM2 = "HighestLevelM2";
inline constexpr std::string_view HighestLevelM3 = "HighestLevelM3";
inline constexpr std::string_view chkVal = "chkVal";
inline constexpr std::string_view counter = "counter";

// Videos still to watch to unlock a level early.
inline constexpr std::string_view Item1TotVideo = "Item1TotVideo";
inline constexpr std::string_view Item2TotVideo = "Item2TotVideo";
inline constexpr std::string_view M2Item1TotVideo = "M2Item1TotVideo";
inline constexpr std::string_view M2Item2TotVideo = "M2Item2TotVideo";
inline constexpr std::string_view M3Item1TotVideo = "M3Item1TotVideo";
inline constexpr std::string_view M3Item2TotVideo = "M3Item2TotVideo";
inline constexpr std::string_view M3Item3TotVideo = "M3Item3TotVideo";

// Cut-scene keys: 1 once a level's intro cut scene has ended or been skipped.
inline constexpr std::string_view Level1Skp = "Level1Skp";
inline constexpr std::string_view Level2Skp = "Level2Skp";
inline constexpr std::string_view Level3Skp = "Level3Skp";
inline constexpr std::string_view M2Level1Skp = "M2Level1Skp";
inline constexpr std::string_view M2Level2Skp = "M2Level2Skp";
inline constexpr std::string_view M2Level3Skp = "M2Level3Skp";
inline constexpr std::string_view M3Level1Skp = "M3Level1Skp";
inline constexpr std::string_view M3Level2Skp = "M3Level2Skp";
inline constexpr std::string_view M3Level3Skp = "M3Level3Skp";
inline constexpr std::string_view M3Level4Skp = "M3Level4Skp";

// Wallet and sound.
inline constexpr std::string_view TotalCash = "TotalCash";
inline constexpr std::string_view TotalStars = "TotalStars";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view ControlSelect = "ControlSelect";

// Rewarded-video request flags and reward flags.
inline constexpr std::string_view Level_Hint_Rewarded = "Level_Hint_Rewarded";
inline constexpr std::string_view Coins_Rewarded_Ad = "Coins_Rewarded_Ad";
inline constexpr std::string_view Show_VC_Ad = "Show_VC_Ad";
inline constexpr std::string_view LHR = "LHR";
inline constexpr std::string_view CRA = "CRA";
inline constexpr std::string_view SVA = "SVA";

// Hint counters.
inline constexpr std::string_view Hint1Counter = "Hint1Counter";
inline constexpr std::string_view Hint2Counter = "Hint2Counter";
inline constexpr std::string_view Hint3Counter = "Hint3Counter";
inline constexpr std::string_view M2Hint1Counter = "M2Hint1Counter";
inline constexpr std::string_view M2Hint2Counter = "M2Hint2Counter";
inline constexpr std::string_view M2Hint3Counter = "M2Hint3Counter";
inline constexpr std::string_view M3Hint1Counter = "M3Hint1Counter";
inline constexpr std::string_view M3Hint2Counter = "M3Hint2Counter";
inline constexpr std::string_view M3Hint3Counter = "M3Hint3Counter";
inline constexpr std::string_view M3Hint4Counter = "M3Hint4Counter";

// Number of levels in a mode (3, 3, 4); 0 for a mode that does not exist.
constexpr int levels_in_mode(int mode) {
    return mode == 1 || mode == 2 ? 3 : mode == 3 ? 4 : 0;
}

// Cut-scene key of a level, or an empty view for a level that does not exist.
std::string_view cut_scene_key(int mode, int level);
// Unlock key of a mode ("HighestLevel", "HighestLevelM2", "HighestLevelM3").
std::string_view highest_level_key(int mode);
// Hint counter of a level.
std::string_view hint_counter_key(int mode, int level);

// The day key of the daily bonus: "DB" followed by a date already formatted as "MM/dd".
std::string day_key(std::string_view month_day);

}  // namespace keys
