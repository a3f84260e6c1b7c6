#pragma once

// A flat-interface test bed: a scratch working folder for the SDK's ./logs/, a scripted USB
// bus with a given number of boards, and free_dll at the end whatever the test left.

#include "support/FakeUsbBulkDevice.h"
#include "support/TempFolder.h"

#include "gvc2dll/gvc2dll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace sdktest {

class GvcBed
{
public:
    explicit GvcBed(int boards)
        : m_usb(std::vector<FakeUsbDeviceSpec>(static_cast<std::size_t>(boards)))
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
        for (int i = 0; i < boards; ++i)
            m_usb.bus->devices[static_cast<std::size_t>(i)].path = "usb:1-" + std::to_string(i + 2);
    }
    ~GvcBed()
    {
        free_dll();
        std::filesystem::current_path(m_previous);
    }
    GvcBed(const GvcBed &) = delete;
    GvcBed &operator=(const GvcBed &) = delete;

    FakeUsbBus &bus() { return *m_usb.bus; }

private:
    TempFolder m_folder;
    std::filesystem::path m_previous;
    FakeUsbBusScope m_usb;
};

} // namespace sdktest
