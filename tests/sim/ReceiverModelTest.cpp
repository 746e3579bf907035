/*
 * Tests the simulated receiver's key handling and the key-code helpers. ReceiverModel.pressKey is
 * the single entry point: each call moves between the Live, Menu, ChannelList and Page screens,
 * changes the channel or highlight, and returns an Outcome with a redraw flag and an Effect such
 * as power-off or a direct-mode change. The tests feed key codes one at a time and check the
 * model's observable state after each press. describeKey, splitKeyValue and keyForInfrared are
 * checked separately as pure functions on key values and infrared codes.
 */
#include <gtest/gtest.h>

#include "sim/ReceiverKeys.h"
#include "sim/ReceiverModel.h"

namespace nimbrel::sim {
namespace {

using Screen = ReceiverModel::Screen;
using Effect = ReceiverModel::Effect;

// These are the key values the tests press. Or-ing 0x10000000 marks a shifted press and 0x02000000
// a release, as describeKey shows below.
constexpr quint32 kUp = 0x10012, kDown = 0x1001D, kOk = 0x1001E, kExit = 0x10017, kMenu = 0x1001C;
constexpr quint32 kPower = 0x1000A, kDirect = 0x10010;

struct Step {
    quint32 key;
    Screen screen;
    int channel;
    int menuIndex;
    int listIndex;
};

// Presses each step's key in order, then checks all four observables afterwards. Failures name the
// step index, because a wrong transition shows up in every later step.
void run(ReceiverModel& model, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        model.pressKey(s.key);
        EXPECT_EQ(model.screen(), s.screen) << "step " << i;
        EXPECT_EQ(model.channel(), s.channel) << "step " << i;
        EXPECT_EQ(model.menuIndex(), s.menuIndex) << "step " << i;
        EXPECT_EQ(model.listIndex(), s.listIndex) << "step " << i;
    }
}

TEST(ReceiverModel, DigitsPickChannelsZeroIsTen) {
    ReceiverModel model;
    // Digit 0 selects channel 10, and listIndex follows the channel as channel minus one. A
    // shifted digit acts like a plain one, while a release changes nothing.
    run(model, {
                   {0x10003, Screen::Live, 3, 0, 2},
                   {0x10000, Screen::Live, 10, 0, 9},
                   {0x10010003 /* shifted digit acts the same */, Screen::Live, 3, 0, 2},
                   {0x02010005 /* release: no action */, Screen::Live, 3, 0, 2},
               });
}

TEST(ReceiverModel, MenuNavigationAndChannelList) {
    ReceiverModel model;
    // Up and Down zap channels on the Live screen, and 1 wraps to 12. In the menu the highlight
    // wraps from 0 to 4. In the channel list, moving down from 11 wraps to 0. menuIndex is kept
    // after Exit, so reopening the menu starts at the last highlight.
    run(model, {
                   {kDown, Screen::Live, 2, 0, 1},  // zaps outside the menu
                   {kUp, Screen::Live, 1, 0, 0},
                   {kUp, Screen::Live, 12, 0, 11},  // wraps
                   {kOk, Screen::Menu, 12, 0, 11},  // OK opens the menu
                   {kUp, Screen::Menu, 12, 4, 11},  // highlight wraps
                   {kDown, Screen::Menu, 12, 0, 11},
                   {kOk, Screen::ChannelList, 12, 0, 11},
                   {kDown, Screen::ChannelList, 12, 0, 0},
                   {kDown, Screen::ChannelList, 12, 0, 1},
                   {kOk, Screen::Live, 2, 0, 1},  // picks the highlighted channel
                   {kMenu, Screen::Menu, 2, 0, 1},
                   {kDown, Screen::Menu, 2, 1, 1},
                   {kOk, Screen::Page, 2, 1, 1},
                   {kUp, Screen::Page, 2, 1, 1},    // a page has nothing to move
                   {kExit, Screen::Live, 2, 1, 1},  // Exit closes the whole menu
                   {kExit, Screen::Live, 2, 1, 1},
               });
}

TEST(ReceiverModel, RedrawOnlyWhenThePictureChanges) {
    ReceiverModel model;
    // Only a press that changes the picture asks for a redraw. Exit on Live, a release, a value
    // that is not a key code and a key with no action all return false. OK opening the menu
    // returns true.
    EXPECT_FALSE(model.pressKey(kExit).redraw);
    EXPECT_FALSE(model.pressKey(kOk | 0x02000000).redraw);
    EXPECT_FALSE(model.pressKey(0x00020001).redraw);  // not a key code
    EXPECT_FALSE(model.pressKey(0x00010040).redraw);  // a key without action
    EXPECT_TRUE(model.pressKey(kOk).redraw);
}

TEST(ReceiverModel, PowerKeyWithAndWithoutRecording) {
    struct Case {
        bool recording;
        quint32 key;
        Effect effect;
    };
    // A release never powers off. While recording, a plain power press only asks for confirmation,
    // and a shifted press switches off anyway. Without recording, both kinds of press switch off.
    const Case cases[] = {
        {false, kPower, Effect::PowerOff},
        {false, kPower | 0x10000000, Effect::PowerOff},
        {false, kPower | 0x02000000, Effect::None},
        {true, kPower, Effect::ConfirmPowerOff},
        {true, kPower | 0x10000000, Effect::PowerOff},
        {true, kPower | 0x02000000, Effect::None},
    };
    for (const Case& c : cases) {
        ReceiverModel model(c.recording);
        EXPECT_EQ(model.pressKey(c.key).effect, c.effect)
            << c.recording << " " << std::hex << c.key;
    }
}

TEST(ReceiverModel, DirectModeKeyToggles) {
    ReceiverModel model;
    // Each press flips direct mode and reports DirectModeChanged, while the release between
    // presses leaves the mode alone.
    ReceiverModel::Outcome first = model.pressKey(kDirect);
    EXPECT_EQ(first.effect, Effect::DirectModeChanged);
    EXPECT_TRUE(model.directMode());
    model.pressKey(kDirect | 0x02000000);
    EXPECT_TRUE(model.directMode());
    model.pressKey(kDirect);
    EXPECT_FALSE(model.directMode());
}

TEST(ReceiverModel, BootClosesTheMenuKeepsChannel) {
    ReceiverModel model;
    // Boot returns to the Live screen from an open menu but keeps the channel picked before it,
    // here 4.
    model.pressKey(0x10004);
    model.pressKey(kOk);
    model.boot();
    EXPECT_EQ(model.screen(), Screen::Live);
    EXPECT_EQ(model.channel(), 4);
}

TEST(ReceiverKeys, SplitAndDescribe) {
    // The description is the value as eight uppercase hex digits, then the key's name (or "key"
    // and its number in decimal), then its modifiers after a comma. Values that do not split into
    // a key code are marked "(not a key code)".
    EXPECT_EQ(describeKey(0x00010005), QStringLiteral("0x00010005 digit 5"));
    EXPECT_EQ(describeKey(0x1001000A), QStringLiteral("0x1001000A power, shift"));
    EXPECT_EQ(describeKey(0x0201001E), QStringLiteral("0x0201001E OK, release"));
    EXPECT_EQ(describeKey(0x00010040), QStringLiteral("0x00010040 key 64"));
    EXPECT_EQ(describeKey(0xFFFFFFFF), QStringLiteral("0xFFFFFFFF (not a key code)"));
    EXPECT_FALSE(splitKeyValue(0x00000005).valid);
    EXPECT_FALSE(splitKeyValue(0x00030005).valid);
}

TEST(ReceiverKeys, InfraredCodesAreHandsetButtons) {
    struct Case {
        quint16 ir;
        quint32 key;
    };
    const Case cases[] = {
        {0x50AF, 0x1000A},                     // power
        {0x8877, 0x10001},                     // digit 1
        {0x08F7, 0x10000},                     // digit 0
        {0x00FF, 0x10012},                     // shared by channel-up and up: the navigation key
        {0x40BF, 0x10015}, {0xF807, 0x1001E},  // OK
        {0x10EF, 0x10022}, {0x1234, 0},        // no button
    };
    // Two handset buttons may share one infrared code. That code gives the single key the model
    // treats as navigation, and unknown codes give 0.
    for (const Case& c : cases) EXPECT_EQ(keyForInfrared(c.ir), c.key) << std::hex << c.ir;
}

}  // namespace
}  // namespace nimbrel::sim
