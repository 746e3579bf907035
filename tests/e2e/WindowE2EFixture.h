#pragma once

// The real program window against the simulated receiver on loopback: a
// quiet simulator on free ports, a stored profile "Simulator" pointing at its
// service, and the three windows made as the program makes them.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "LoopbackSimulator.h"
#include "TestSupport.h"
#include "autoconnect/NimbrelUnit2.h"
#include "connection/ConnectionController.h"
#include "core/Core.h"
#include "mainwindow/NimbrelUnit1.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/NimbrelUnit3.h"
#include "profiles/ProfileStore.h"
#include "sim/Simulator.h"

namespace nimbrel::test {

// Pixels that differ between two images of the same size.
inline int changedPixels(const QImage& a, const QImage& b) {
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) changed += ra[x] != rb[x] ? 1 : 0;
    }
    return changed;
}

class WindowAgainstSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimConfig config = loopbackSimConfig();
        simulator_ = std::make_unique<sim::Simulator>(config);
        QString error;
        ASSERT_TRUE(simulator_->start(&error)) << error.toStdString();

        tConnectionProfile profile = NewConnectionProfile();
        profile.Name = QStringLiteral("Simulator");
        profile.ToppyIP = QStringLiteral("127.0.0.1");
        profile.ToppyPort = simulator_->receiver().servicePort();
        profile.NimbrelTimeout = 10;
        SaveConnectionProfile(0, profile);
        ProfileCount = 0;
        CurrentProfile = 0;
    }

    void TearDown() override {
        form1_.reset();
        ProfileCount = 0;
    }

    // The main window with its two companions, shown (which loads the stored
    // profile); fails the test when the start asked to end the program.
    TForm1& openWindow() {
        form1_.reset();
        core_ = std::make_unique<Core>();
        form1_ = std::make_unique<TForm1>(*core_);
        auto* form2 = new TForm2(form1_.get());
        auto* form3 = new TForm3(form1_.get());
        form1_->setForms(form2, form3);
        form1_->show();
        EXPECT_EQ(form1_->exitRequest(), std::nullopt);
        return *form1_;
    }

    sim::Simulator& simulator() { return *simulator_; }

    TempEnvironment env_;
    FakeDialogs dialogs_;  // the auto-connector runs for real (exec)

private:
    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<Core> core_;
    std::unique_ptr<TForm1> form1_;
};

}  // namespace nimbrel::test
