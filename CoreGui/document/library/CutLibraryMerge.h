#pragma once
// Merges a second library file ("the new library") into a copy of the active one ("your
// library"). Owns the two loaded libraries and the result; never changes their files.

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class CutLibrary;
class CutLibraryEntry;

class CutLibraryMerge
{
public:
    enum MergePolicy : int32_t { KeepNew = 0, RenameNew = 1, KeepOriginal = 2, RenameOriginal = 3 };

    // Where a result entry came from.
    enum MergeOrigin : uint8_t {
        FromYours = 1,
        FromNew = 2,
        KeptInConflict = 4,
        RenamedInConflict = 8,
    };

    CutLibraryMerge();
    CutLibraryMerge(const CutLibraryMerge &) = delete;
    CutLibraryMerge &operator=(const CutLibraryMerge &) = delete;
    ~CutLibraryMerge();

    void clear();
    bool open(const QString &yourPath, const QString &newPath);
    void merge(int policy);

    std::map<CutLibraryEntry *, uint8_t> status;
    QString yourPath;
    QString newPath;
    std::unique_ptr<CutLibrary> yourLibrary;
    std::unique_ptr<CutLibrary> newLibrary;
    std::unique_ptr<CutLibrary> result;
};
