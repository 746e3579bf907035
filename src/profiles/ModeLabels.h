#pragma once

#include <array>

namespace nimbrel {

// The Corvix infrared code sets as the profiles window lists them; index = code
// set. Code set 0 exists only for the power-on mode ("same as the remote mode").
inline constexpr std::array<const char*, 6> ModeLabels{
    "Same as normal mode", "Mode 1 (TF5000 MP)", "Mode 2", "Mode 3",
    "Mode 4 (TF5000)",     "Mode 5 (TMS)",
};

}  // namespace nimbrel
