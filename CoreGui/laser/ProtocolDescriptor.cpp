#include "laser/ProtocolDescriptor.h"

#include "laser/Protocol.h"

ProtocolDescriptor::ProtocolDescriptor(const QString &name, const QString &logoResource,
                                       int32_t kind, ProtocolFactory factory)
    : name(name)
    , logoResource(logoResource)
    , connectionKinds{kind}
    , factory(factory)
{
    protocolDescriptorRegistry().append(this);
}

ProtocolDescriptor::ProtocolDescriptor(const QString &name, const QString &logoResource,
                                       int32_t firstKind, int32_t secondKind,
                                       ProtocolFactory factory)
    : name(name)
    , logoResource(logoResource)
    , connectionKinds{firstKind, secondKind}
    , factory(factory)
{
    protocolDescriptorRegistry().append(this);
}

QString ProtocolDescriptor::familyText() const
{
    if (isDSP)
        return QStringLiteral("DSP");
    if (isGalvo)
        return QStringLiteral("Galvo");
    return QStringLiteral("GCode");
}

MinList &protocolDescriptorRegistry()
{
    // Completed inside the first descriptor's constructor, so it is destroyed after every
    // descriptor; it never deletes them, they are static objects.
    struct Registry : MinList
    {
        Registry() { ownsNodes = false; }
    };
    static Registry registry;
    return registry;
}

const ProtocolDescriptor *firstProtocolDescriptor()
{
    return static_cast<const ProtocolDescriptor *>(protocolDescriptorRegistry().head);
}

const ProtocolDescriptor *findProtocolDescriptor(const QString &name)
{
    for (const ProtocolDescriptor *d = firstProtocolDescriptor(); d; d = d->nextDescriptor()) {
        if (d->name == name)
            return d;
    }
    return nullptr;
}

Protocol *createProtocol(const QString &name)
{
    const ProtocolDescriptor *descriptor = findProtocolDescriptor(name);
    if (!descriptor || !descriptor->factory)
        return nullptr;
    return descriptor->factory();
}
