/*
 * Turns a mode and level, both counted from 1, into store keys, answering with an empty view when
 * there is no such key.
 */
#include "flow/keys/keys.hpp"

namespace keys {

namespace {
// Rows are modes and columns are levels: mode 2 level 3 reads [1][2], M2Level3Skp. The empty
// entries pad the modes that have three levels.
constexpr std::string_view k_cut[3][4] = {{Level1Skp, Level2Skp, Level3Skp, {}},
                                          {M2Level1Skp, M2Level2Skp, M2Level3Skp, {}},
                                          {M3Level1Skp, M3Level2Skp, M3Level3Skp, M3Level4Skp}};
constexpr std::string_view k_hint[3][4] = {{Hint1Counter, Hint2Counter, Hint3Counter, {}},
                                           {M2Hint1Counter, M2Hint2Counter, M2Hint3Counter, {}},
                                           {M3Hint1Counter, M3Hint2Counter, M3Hint3Counter, M3Hint4Counter}};
// The mode needs no test of its own: an unknown one has 0 levels, so no level passes.
bool valid(int mode, int level) {
    return level >= 1 && level <= levels_in_mode(mode);
}
}  // namespace

std::string_view cut_scene_key(int mode, int level) {
    return valid(mode, level) ? k_cut[mode - 1][level - 1] : std::string_view{};
}

std::string_view highest_level_key(int mode) {
    switch (mode) {
    case 1:
        return HighestLevel;
    case 2:
        return HighestLevelM2;
    case 3:
        return HighestLevelM3;
    default:
        return {};
    }
}

std::string_view hint_counter_key(int mode, int level) {
    return valid(mode, level) ? k_hint[mode - 1][level - 1] : std::string_view{};
}

// For "03/14" the key is "DB03/14".
std::string day_key(std::string_view month_day) {
    return "DB" + std::string(month_day);
}

}  // namespace keys
