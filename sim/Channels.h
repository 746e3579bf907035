#pragma once

#include <array>

namespace nimbrel::sim {

// The simulated receiver's channel list; channel numbers start at 1.
inline constexpr std::array<const char*, 12> kChannelNames{
    "Kestrow One", "Harbour TV",  "Alpine News", "Nordlicht 24", "Cinema Nord", "Sport Arena",
    "Kids Island", "Docu Planet", "Musik Welle", "Weather Now",  "Retro Films", "Radio Vista",
};
inline constexpr int kChannelCount = static_cast<int>(kChannelNames.size());

// What runs on each channel, for the info bar.
inline constexpr std::array<const char*, kChannelCount> kProgrammeTitles{
    "Evening Magazine", "Harbour Lights", "News at Seven",  "Night Talk",
    "The Long Voyage",  "Football Live",  "Puzzle Pirates", "Deep Oceans",
    "Chart Show",       "Forecast",       "The Lost Train", "Jazz Hour",
};

}  // namespace nimbrel::sim
