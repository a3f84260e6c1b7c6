#pragma once
// Stand-in for the run-time loader (LoadLibraryA, GetProcAddress, FreeLibrary): a shared
// library opened by file name and searched for C functions by name. One object holds one
// library; destroying it unloads the library.

#include <QString>

#include <memory>

class QLibrary;

class DynamicLibrary
{
public:
    DynamicLibrary();
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Opens `fileName` as given: a bare name goes through the loader's own search.
    bool load(const QString &fileName);
    bool isLoaded() const;
    // The address of the exported C function `name`; null when it is not exported or
    // nothing is loaded.
    void (*symbol(const char *name) const)();
    void unload();
    // Why the last load or look-up failed.
    QString errorString() const;

    // `fileName` in the program's own folder when a file of that name is there, else the
    // bare name for the loader's search.
    static QString besideProgram(const QString &fileName);

private:
    std::unique_ptr<QLibrary> m_library;
};
