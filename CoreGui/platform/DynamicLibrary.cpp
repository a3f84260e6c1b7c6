/*
 * Holds one shared library at a time through QLibrary and looks up its exported C functions.
 * load() first drops whatever was held, and unload(), also run by the destructor, ends it. After a
 * failed load the QLibrary object is kept, so errorString() can still give the reason until the
 * next load() or unload().
 */
#include "platform/DynamicLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

DynamicLibrary::DynamicLibrary() = default;

DynamicLibrary::~DynamicLibrary()
{
    unload();
}

bool DynamicLibrary::load(const QString &fileName)
{
    unload();
    m_library = std::make_unique<QLibrary>(fileName);
    // Every reference is resolved now: a library with a missing dependency fails to load
    // here rather than at its first call.
    m_library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    return m_library->load();
}

bool DynamicLibrary::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

void (*DynamicLibrary::symbol(const char *name) const)()
{
    if (!isLoaded())
        return nullptr;
    return m_library->resolve(name);
}

void DynamicLibrary::unload()
{
    // Destroying a QLibrary does not unload its file, so the explicit call has to come before the
    // reset.
    if (m_library && m_library->isLoaded())
        m_library->unload();
    m_library.reset();
}

QString DynamicLibrary::errorString() const
{
    return m_library ? m_library->errorString() : QString();
}

QString DynamicLibrary::besideProgram(const QString &fileName)
{
    if (QCoreApplication::instance()) {
        const QString local = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
        if (QFileInfo::exists(local))
            return local;
    }
    return fileName;
}
