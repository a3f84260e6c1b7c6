#include "core/NetworkCameras.h"

namespace {

NetworkCameras *gInstalled = nullptr;

} // namespace

void NetworkCameras::AddNetworkCamera(const QString &, const QString &) {}

void NetworkCameras::RemoveNetworkCamera(const QString &) {}

NetworkCameras &NetworkCameras::installed()
{
    static NetworkCameras silent;
    return gInstalled ? *gInstalled : silent;
}

void NetworkCameras::install(NetworkCameras *cameras)
{
    gInstalled = cameras;
}
