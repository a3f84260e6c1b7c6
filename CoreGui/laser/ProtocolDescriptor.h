#pragma once

#include "core/MinList.h"

#include <QList>
#include <QString>

#include <cstdint>

class Protocol;

using ProtocolFactory = Protocol *(*)();

struct ProtocolModel
{
    QString name;
    float width = 0.0f;  // mm
    float height = 0.0f; // mm
};

// The registry entry of one device type: its name (what a device definition's "Name" holds),
// logo, connection kinds, the defaults of a new device and the factory of its driver.
// Descriptors are static objects that link themselves into the registry as they are
// constructed and live for the run; the registry does not own them.
//
// Every descriptor is defined in one translation unit, in registration order: the core is a
// static library, so a descriptor alone in an object file is dropped by the linker, and the
// language gives no initialisation order across files.
class ProtocolDescriptor : public MinNode
{
public:
    ProtocolDescriptor(const QString &name, const QString &logoResource, int32_t kind,
                       ProtocolFactory factory);
    ProtocolDescriptor(const QString &name, const QString &logoResource, int32_t firstKind,
                       int32_t secondKind, ProtocolFactory factory);
    // Stays linked: descriptors outlive every reader of the registry.
    ~ProtocolDescriptor() override = default;

    QString name; // compared exactly
    QString logoResource;
    QList<int32_t> connectionKinds; // preferred first
    QString helpText;
    float defaultWidth = 0.0f; // mm; 0 lets the user enter the bed size
    float defaultHeight = 0.0f;
    float defaultFinishX = 0.0f;
    float defaultFinishY = 0.0f;
    QList<ProtocolModel> models;
    bool fixedOrigin = false;
    bool originChoosable = true;
    bool defaultMirrorX = false;
    bool defaultMirrorY = false;
    bool sizeFixed = false;
    bool homeChoosable = false;
    bool defaultHomeOnStartup = true;
    bool zChoosable = true;
    bool defaultEnableZ = false;
    ProtocolFactory factory = nullptr;
    bool listed = true; // offered in the device-type lists
    bool isDSP = false;
    bool isGalvo = false;

    // "DSP", "Galvo" or "GCode"; the DSP flag is tested first.
    QString familyText() const;

    const ProtocolDescriptor *nextDescriptor() const
    {
        return static_cast<const ProtocolDescriptor *>(next);
    }
};

// The registry, created on first use so that descriptors constructed during static
// initialisation can append themselves whatever the order of the files.
MinList &protocolDescriptorRegistry();
const ProtocolDescriptor *firstProtocolDescriptor();
// The first registered descriptor whose name equals `name` exactly, null when none.
const ProtocolDescriptor *findProtocolDescriptor(const QString &name);
// A new driver owned by the caller; null for an unknown name or a type without a factory.
Protocol *createProtocol(const QString &name);
