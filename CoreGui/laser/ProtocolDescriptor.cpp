#include "laser/ProtocolDescriptor.h"

#include <vector>

namespace {

std::vector<const ProtocolDescriptor *> &registry()
{
    static std::vector<const ProtocolDescriptor *> descriptors;
    return descriptors;
}

} // namespace

QString ProtocolDescriptor::familyText() const
{
    if (isDSP)
        return QStringLiteral("DSP");
    if (isGalvo)
        return QStringLiteral("Galvo");
    return QStringLiteral("GCode");
}

void registerProtocolDescriptor(const ProtocolDescriptor *descriptor)
{
    if (descriptor)
        registry().push_back(descriptor);
}

const ProtocolDescriptor *findProtocolDescriptor(const QString &name)
{
    for (const ProtocolDescriptor *d : registry()) {
        if (d->name == name)
            return d;
    }
    return nullptr;
}
