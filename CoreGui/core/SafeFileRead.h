#pragma once
// Reading a file that a project or an import names, without trusting the name: only a regular
// file is read, and only up to a bound. A device (/dev/zero), a FIFO, a socket or a folder is
// refused with a reason, and the check is made on the opened file itself, so a name swapped
// for a FIFO between the check and the open cannot block the caller: the open never waits.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// The largest picture file the program reads: 1 GiB holds an uncompressed picture of the
// largest size the raster planner takes (2^29 pixels) at two bytes a pixel.
inline constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;
// A project carries its pictures as base64 text, a third larger than their files, beside its
// shapes: twice the largest picture holds the largest project a save writes.
inline constexpr qint64 kMaxProjectFileBytes = 2 * kMaxPictureFileBytes;
// A settings, camera, macro, preset, hotkey, theme or device-profile file: a few hundred kB
// at most in use; the bound leaves room for thousands of devices or macros.
inline constexpr qint64 kMaxSettingsFileBytes = qint64(16) << 20;
// A drawing (SVG, DXF, PDF, AI, EPS, HPGL, SignCut) is read whole and may carry pictures of
// its own: it gets the largest picture's bound.
inline constexpr qint64 kMaxDrawingFileBytes = kMaxPictureFileBytes;
// A machine job (G-code, a Ruida file) is what the planner writes for a drawing, moves rather
// than pixels, so the largest drawing's bound holds the largest job.
inline constexpr qint64 kMaxMachineJobFileBytes = kMaxDrawingFileBytes;
// A controller's firmware goes into its flash, a few MiB on the boards the program updates.
inline constexpr qint64 kMaxFirmwareFileBytes = qint64(64) << 20;
// A variable-text data file (CSV): a million records of some sixty characters each.
inline constexpr qint64 kMaxVariableTextFileBytes = qint64(64) << 20;
// An SHX font: the big fonts of Asian scripts are the largest, a few MiB.
inline constexpr qint64 kMaxFontFileBytes = qint64(16) << 20;
// An art library holds every graphic's shapes and preview in one file.
inline constexpr qint64 kMaxArtLibraryFileBytes = qint64(1) << 30;

enum class FileReadRefusal {
    None,
    Missing,    // no such file
    NotRegular, // a device, FIFO, socket or folder
    TooLarge,   // over the bound
    Unreadable, // refused by the system or cut short while read
};

struct FileReadResult
{
    FileReadRefusal refusal = FileReadRefusal::None;
    QString reason; // for a message, empty when read
    bool ok() const { return refusal == FileReadRefusal::None; }
};

// Opens path for reading when it is a regular file of at most maxBytes; the result says why
// not otherwise (file is then null). A resource path (":/...") is opened as Qt's resource.
std::unique_ptr<QFile> openRegularFile(const QString &path, qint64 maxBytes, FileReadResult &result);
// The whole of a regular file of at most maxBytes into data (emptied on refusal).
FileReadResult readRegularFile(const QString &path, qint64 maxBytes, QByteArray &data);
