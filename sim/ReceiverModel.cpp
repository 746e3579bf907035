/*
 * Handles keys for ReceiverModel. pressKey decodes the value with splitKeyValue and drops invalid
 * values and releases. It then routes digits, power, direct mode and navigation keys to the
 * private helpers, which change the screen, channel, menu position and list position. Each path
 * returns an Outcome: whether to redraw, any effect beyond the picture, and a line for the log.
 */
#include "sim/ReceiverModel.h"

#include "sim/ReceiverKeys.h"

namespace nimbrel::sim {

namespace {

constexpr int kMenuCount = static_cast<int>(ReceiverModel::kMenuItems.size());

// A modulo that stays in 0..count-1 even for negative values. wrap(-1, 5) is ((-1 % 5) + 5) % 5 =
// 4, whereas -1 % 5 alone is -1. count must be positive.
int wrap(int value, int count) {
    return ((value % count) + count) % count;
}

}  // namespace

void ReceiverModel::boot() {
    screen_ = Screen::Live;
    menuIndex_ = 0;
}

ReceiverModel::Outcome ReceiverModel::pressKey(quint32 value) {
    const KeyPress key = splitKeyValue(value);
    if (!key.valid) return {false, Effect::None, QStringLiteral("not a key code, ignored")};
    // The receiver acts when a button goes down; the release only ends it.
    if (key.release) return {false, Effect::None, QStringLiteral("release")};

    // Digits are handled before the switch because Key names only Digit0 and Digit9.
    if (key.code >= static_cast<quint32>(Key::Digit0) &&
        key.code <= static_cast<quint32>(Key::Digit9)) {
        // One digit picks the channel at once (0 is channel 10): no waiting for
        // a second digit, so every key shows its effect immediately.
        const int digit = static_cast<int>(key.code - static_cast<quint32>(Key::Digit0));
        // Digit 0 asks for channel 10, which setChannel refuses if fewer channels exist.
        return setChannel(digit == 0 ? 10 : digit);
    }

    switch (static_cast<Key>(key.code)) {
        case Key::Power:
            // Shift skips the recording check, so shift+power switches off even while a recording
            // runs. Neither power outcome asks for a redraw.
            if (recording_ && !key.shift) {
                return {false, Effect::ConfirmPowerOff,
                        QStringLiteral("recording runs, asking before switching off")};
            }
            return {false, Effect::PowerOff, QStringLiteral("switching off")};
        case Key::DirectMode:
            directMode_ = !directMode_;
            return {
                true, Effect::DirectModeChanged,
                directMode_ ? QStringLiteral("direct mode on") : QStringLiteral("direct mode off")};
        case Key::Up:
            return moveHighlight(-1);
        case Key::Down:
            return moveHighlight(1);
        case Key::Ok:
            return ok();
        case Key::Menu:
            // From the channel list or a page, Menu also goes straight back to live.
            if (screen_ == Screen::Live) {
                screen_ = Screen::Menu;
                return {true, Effect::None, QStringLiteral("menu opened")};
            }
            screen_ = Screen::Live;
            return {true, Effect::None, QStringLiteral("menu closed")};
        case Key::Exit:
            if (screen_ == Screen::Live)
                return {false, Effect::None, QStringLiteral("nothing to close")};
            screen_ = Screen::Live;
            return {true, Effect::None, QStringLiteral("menu closed")};
        default:
            return {false, Effect::None, QStringLiteral("no action")};
    }
}

ReceiverModel::Outcome ReceiverModel::setChannel(int channel) {
    // Valid channels are 1..kChannelCount, and an out-of-range request changes nothing. listIndex_
    // is moved along with the channel, so the list opens on the tuned channel.
    if (channel < 1 || channel > kChannelCount) {
        return {false, Effect::None, QStringLiteral("no channel %1").arg(channel)};
    }
    channel_ = channel;
    listIndex_ = channel - 1;
    return {true, Effect::None, QStringLiteral("channel %1 %2").arg(channel).arg(channelName())};
}

ReceiverModel::Outcome ReceiverModel::moveHighlight(int step) {
    switch (screen_) {
        case Screen::Live:
            // Outside the menus the arrows zap, as channel up and down do.
            return setChannel(wrap(channel_ - 1 + step, kChannelCount) + 1);
        case Screen::Menu:
            // Up is step -1, which moves towards the top item and wraps from the first item to the
            // last.
            menuIndex_ = wrap(menuIndex_ + step, kMenuCount);
            return {true, Effect::None,
                    QStringLiteral("menu item %1")
                        .arg(QLatin1String(kMenuItems[static_cast<size_t>(menuIndex_)]))};
        case Screen::ChannelList:
            listIndex_ = wrap(listIndex_ + step, kChannelCount);
            return {true, Effect::None, QStringLiteral("list at channel %1").arg(listIndex_ + 1)};
        case Screen::Page:
            break;
    }
    return {false, Effect::None, QStringLiteral("no action")};
}

ReceiverModel::Outcome ReceiverModel::ok() {
    switch (screen_) {
        case Screen::Live:
            screen_ = Screen::Menu;
            return {true, Effect::None, QStringLiteral("menu opened")};
        case Screen::Menu:
            // Only the first item has a screen of its own. Every other item opens the shared page.
            if (menuIndex_ == 0) {
                screen_ = Screen::ChannelList;
                listIndex_ = channel_ - 1;
                return {true, Effect::None, QStringLiteral("channel list opened")};
            }
            screen_ = Screen::Page;
            return {true, Effect::None,
                    QStringLiteral("%1 opened")
                        .arg(QLatin1String(kMenuItems[static_cast<size_t>(menuIndex_)]))};
        case Screen::ChannelList: {
            // listIndex_ is always in range here, so the tune succeeds and its outcome already
            // asks for a redraw, which also covers the switch back to live.
            Outcome outcome = setChannel(listIndex_ + 1);
            screen_ = Screen::Live;
            return outcome;
        }
        // OK does nothing on a page; Menu or Exit leaves it.
        case Screen::Page:
            break;
    }
    return {false, Effect::None, QStringLiteral("no action")};
}

}  // namespace nimbrel::sim
