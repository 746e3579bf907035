#pragma once

#include "sim/SimConfig.h"

namespace nimbrel::test {

// The simulator as the tests run it: on loopback, on ports the system picks,
// without its log.
inline sim::SimConfig loopbackSimConfig() {
    sim::SimConfig config;
    config.servicePort = 0;
    config.transmitterPort = 0;
    config.quiet = true;
    return config;
}

}  // namespace nimbrel::test
