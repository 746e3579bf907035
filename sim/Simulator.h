#pragma once

#include <QObject>

#include "sim/SimConfig.h"
#include "sim/SimReceiver.h"
#include "sim/SimTransmitter.h"

namespace nimbrel::sim {

// The receiver and the transmitter in front of it, as one program plays them.
class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(const SimConfig& config, SimLog log = {}, QObject* parent = nullptr)
        : QObject(parent), receiver_(config, log), transmitter_(config, receiver_, log) {}

    bool start(QString* error) { return receiver_.start(error) && transmitter_.start(error); }

    SimReceiver& receiver() { return receiver_; }
    SimTransmitter& transmitter() { return transmitter_; }

private:
    SimReceiver receiver_;
    SimTransmitter transmitter_;
};

}  // namespace nimbrel::sim
