#pragma once
// The moves a careful save makes beside the file it replaces (rename, remove, copy). The base does
// them with QFile; a test derives from it to make one of them fail, which the file system of a
// test machine will not do on request. Stateless: callers make one on the stack.

class QString;

class FileOps
{
public:
    virtual ~FileOps() = default;

    // False when from could not be renamed to to (also when to exists).
    virtual bool rename(const QString &from, const QString &to);
    // False when path could not be removed (also when there was nothing to remove).
    virtual bool remove(const QString &path);
    // False when from could not be copied to to (also when to exists); a copy cut short by a
    // full disk leaves no file at to.
    virtual bool copy(const QString &from, const QString &to);
};
