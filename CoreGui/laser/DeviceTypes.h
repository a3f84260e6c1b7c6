#pragma once
// The 24 device types the program knows. Each is a static descriptor of its own class, built
// by registerDeviceTypes() at start-up and linked into the descriptor registry in the order of
// the new-device wizard's list; the classes carry no data of their own, only their own type.

#include "laser/ProtocolDescriptor.h"

class DeviceDefinition;

#define KF_DEVICE_TYPE(ClassName)                                                              \
    class ClassName : public ProtocolDescriptor                                                \
    {                                                                                          \
    public:                                                                                    \
        ClassName();                                                                           \
        ~ClassName() override;                                                                 \
    };

KF_DEVICE_TYPE(CanCamDescriptor)
KF_DEVICE_TYPE(DesignDescriptor)
KF_DEVICE_TYPE(GCodeCustomDescriptor)
KF_DEVICE_TYPE(GerbilDescriptor)
KF_DEVICE_TYPE(GrblDescriptor)
KF_DEVICE_TYPE(GrblLPCDescriptor)
KF_DEVICE_TYPE(GrblM3Descriptor)
KF_DEVICE_TYPE(LinuxCNCDescriptor)
KF_DEVICE_TYPE(MarlinDescriptor)
KF_DEVICE_TYPE(SmoothieDescriptor)
KF_DEVICE_TYPE(SnapMakerDescriptor)
KF_DEVICE_TYPE(TARVODescriptor)
KF_DEVICE_TYPE(CubiioDescriptor)
KF_DEVICE_TYPE(Glowmark1A3Descriptor)
KF_DEVICE_TYPE(Glowmark1A4Descriptor)
KF_DEVICE_TYPE(Glowmark2Descriptor)
KF_DEVICE_TYPE(Glowmark3Descriptor)
KF_DEVICE_TYPE(FabKitDescriptor)
KF_DEVICE_TYPE(JCZFiberDescriptor)
KF_DEVICE_TYPE(RuidaDescriptor)
KF_DEVICE_TYPE(TopWisdomDescriptor)
KF_DEVICE_TYPE(TrocenDescriptor)
KF_DEVICE_TYPE(XToolDescriptor)
KF_DEVICE_TYPE(KelvoDescriptor)

#undef KF_DEVICE_TYPE

// Builds and registers the 24 types, once, before any device is activated; a second call adds
// nothing. The connection kinds they list come from registerConnectionKinds().
void registerDeviceTypes();

// What adding a device to the device list does: unless the type lets the user choose them,
// "HomeOnStartup" and "EnableZ" get the type's values; a device without "UserFinishX" gets the
// type's finish position. False, with the device unchanged, when its "Name" is no registered
// type.
bool applyDeviceTypeRules(DeviceDefinition &device);

// Writes one skeleton catalogue entry per registered type, {"config": {"Name", "ProfilePath"}},
// as indented JSON to `path`, creating missing folders. False, with a log line, when the file
// cannot be written.
bool writeDeviceTypeDefaults(const QString &path);
