#pragma once
// The system's list of network cameras as the drivers see it: a driver whose machine carries a
// camera reachable over the network registers it while connected and withdraws it afterwards.
// The base keeps no list (nothing is shown); the camera subsystem installs the list it draws,
// and a test installs a recording stand-in. Installed lists are not owned here. GUI thread only.

class QString;

class NetworkCameras
{
public:
    virtual ~NetworkCameras() = default;

    // Adds the camera `name` served by the machine at `host` (an address or host name).
    virtual void AddNetworkCamera(const QString &name, const QString &host);
    // Withdraws the camera registered under `host`; nothing when there is none.
    virtual void RemoveNetworkCamera(const QString &host);

    // The installed list; the silent base while none is.
    static NetworkCameras &installed();
    // Installs a list (null puts the silent base back); the owner installs null before it goes.
    static void install(NetworkCameras *cameras);
};
