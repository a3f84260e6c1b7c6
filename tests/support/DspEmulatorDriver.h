#pragma once
// A DSP driver attached to an emulated controller over one link kind: UDP on loopback with the
// driver's ports pointed at the emulator, or a stream link of any other kind.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "support/DspControllerEmulator.h"

#include <memory>
#include <type_traits>

namespace testsupport {

// A driver of `Driver` talking to an emulated controller of `family` over `kind`.
template<class Driver>
struct OnEmulator
{
    OnEmulator(DspFamily family, int32_t kind) : controller(family)
    {
        if (kind == ConnectionKindId::UDP) {
            auto udp = std::make_unique<Connection_UDP>();
            const uint16_t controllerPort = controller.serveUdp();
            const uint16_t localPort = DspControllerEmulator::freeUdpPort();
            if constexpr (std::is_same_v<Driver, Protocol_Topwisdom>) {
                attached = DspControllerEmulator::attachUdp(localPort, controllerPort, *udp);
            } else {
                driver.localUdpPort = localPort;
                driver.controllerUdpPort = controllerPort;
                attached = DspControllerEmulator::attachUdp(driver, *udp);
            }
            link = std::move(udp);
        } else {
            link = controller.serveStream(kind);
            attached = link && link->IsOpen();
        }
        driver.SetConnection(link.get());
    }
    ~OnEmulator()
    {
        driver.SetConnection(nullptr);
        controller.stop();
    }

    DspControllerEmulator controller;
    std::unique_ptr<Connection> link;
    Driver driver;
    bool attached = false;
};

} // namespace testsupport
