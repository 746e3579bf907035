#pragma once

#include <QString>
#include <array>

#include "sim/Channels.h"

namespace nimbrel::sim {

// The state of the simulated receiver's user interface and how handset keys
// change it. Widget-free; OsdRenderer draws it.
class ReceiverModel {
public:
    enum class Screen { Live, Menu, ChannelList, Page };

    // What a key asks of the receiver beyond its picture.
    enum class Effect {
        None,
        PowerOff,          // switch off now
        ConfirmPowerOff,   // a recording runs: ask the client first (event 0)
        DirectModeChanged  // report the new direct mode (event 2 or 3)
    };

    struct Outcome {
        bool redraw = false;  // the picture may have changed
        Effect effect = Effect::None;
        QString action;  // what happened, for the log
    };

    static constexpr std::array<const char*, 5> kMenuItems{"Channel list", "Recordings", "Timers",
                                                           "Settings", "Information"};

    explicit ReceiverModel(bool recording = false) : recording_(recording) {}

    // Acts on one key value of a Key command or an infrared key.
    Outcome pressKey(quint32 value);

    // A fresh start: the live picture, menus closed; channel and direct mode
    // are kept as a real receiver keeps them.
    void boot();

    bool recording() const { return recording_; }
    void setRecording(bool on) { recording_ = on; }

    Screen screen() const { return screen_; }
    int channel() const { return channel_; }  // 1-based
    QString channelName() const {
        return QLatin1String(kChannelNames[static_cast<size_t>(channel_ - 1)]);
    }
    QString programmeTitle() const {
        return QLatin1String(kProgrammeTitles[static_cast<size_t>(channel_ - 1)]);
    }
    int menuIndex() const { return menuIndex_; }
    int listIndex() const { return listIndex_; }  // 0-based channel highlighted in the list
    bool directMode() const { return directMode_; }

private:
    Outcome setChannel(int channel);
    Outcome moveHighlight(int step);
    Outcome ok();

    bool recording_ = false;
    Screen screen_ = Screen::Live;
    int channel_ = 1;
    int menuIndex_ = 0;
    int listIndex_ = 0;
    bool directMode_ = false;
};

}  // namespace nimbrel::sim
