#pragma once

#include <QString>

// The registry entry of one device type: its name (what a device definition's "Name" holds),
// its logo and its family flags. Descriptors are registered once and live for the run; the
// registry does not own them.
struct ProtocolDescriptor
{
    QString name;
    QString logoPath; // resource path of the type's logo; may be empty
    bool isDSP = false;
    bool isGalvo = false;

    // "DSP", "Galvo" or "GCode"; the DSP flag is tested first.
    QString familyText() const;
};

void registerProtocolDescriptor(const ProtocolDescriptor *descriptor);
// The registered descriptor whose name equals `name` exactly, null when none.
const ProtocolDescriptor *findProtocolDescriptor(const QString &name);
