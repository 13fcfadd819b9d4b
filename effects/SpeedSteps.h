#pragma once
// The speed steps in percent, index 10 being normal speed: the weather's
// speed levels and the dialog's speed slider both index this table.
#include <array>
#include <cstdint>

namespace qv {

inline constexpr std::array<int32_t, 21> SpeedSteps = {
    10, 20, 30, 45, 50, 60, 70, 75, 80, 90, 100, 120, 140, 160, 180, 200, 220, 240, 360, 480, 500};

}  // namespace qv
