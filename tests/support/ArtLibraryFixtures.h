#pragma once
// What the art library tests share: small rectangles to store as graphics, a reader that
// counts the files it opens and can fail every read from some offset on (a bad sector, a file
// cut short under us), one that records every read it is asked for, and a writer of raw kfart
// bytes for damaged files.

#include "support/FileBytes.h"
#include "document/art/ArtFileFormat.h"
#include "document/art/ArtFileReader.h"
#include "document/shapes/RectShape.h"
#include "ui/art/ArtLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <memory>

namespace testsupport {

// A rectangle of half sizes hw x hh centred on (cx, cy); the caller owns it.
inline RectShape *artRect(float cx, float cy, float hw, float hh)
{
    auto *r = new RectShape;
    r->halfWidth = hw;
    r->halfHeight = hh;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

// Adds one rectangle graphic (2*hw x 2*hh) under name; the shape is gone afterwards.
inline bool addRectGraphic(ArtLibrary &library, const QString &name, float hw = 5, float hh = 3)
{
    std::unique_ptr<RectShape> rect(artRect(20, 30, hw, hh));
    return library.addGraphic({rect.get()}, name);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file whose reads fail once they reach failFrom, and that remembers the furthest byte any
// read asked for. Unbuffered, so each read it sees is one the reader made.
class WatchedFile : public QFile
{
public:
    WatchedFile(const QString &path, qint64 failFrom) : QFile(path), failFrom(failFrom) {}
    qint64 failFrom;
    qint64 furthestAsked = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        furthestAsked = std::max(furthestAsked, pos() + maxSize);
        if (failFrom >= 0 && pos() + maxSize > failFrom) {
            setErrorString(QStringLiteral("injected read error"));
            return -1;
        }
        return QFile::readData(data, maxSize);
    }
};

// Counts the files it opens; with failFrom >= 0 every read reaching that offset fails.
class WatchingArtReader : public ArtFileReader
{
public:
    struct Record
    {
        int opens = 0;
        qint64 furthestAsked = 0; // over every file opened
        qint64 fileSize = 0;
    };
    explicit WatchingArtReader(std::shared_ptr<Record> record, qint64 failFrom = -1)
        : record(std::move(record)), failFrom(failFrom)
    {
    }
    std::unique_ptr<QIODevice> openForReading(const QString &path) const override
    {
        ++record->opens;
        auto file = std::make_unique<Watched>(path, failFrom, record);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return nullptr;
        record->fileSize = file->size();
        return file;
    }

private:
    class Watched : public WatchedFile
    {
    public:
        Watched(const QString &path, qint64 failFrom, std::shared_ptr<Record> record)
            : WatchedFile(path, failFrom), record(std::move(record))
        {
        }
        ~Watched() override { record->furthestAsked = std::max(record->furthestAsked, furthestAsked); }
        std::shared_ptr<Record> record;
    };
    std::shared_ptr<Record> record;
    qint64 failFrom;
};

// Raw kfart bytes: the header as given, the blocks, then the records, for damaged files.
struct RawArtFile
{
    ArtFileHeader header;
    QByteArray blocks; // laid from offset 8
    QList<ArtIndexEntry> records;
    QByteArray bytes() const
    {
        QByteArray out = encodeArtHeader(header) + blocks;
        for (const ArtIndexEntry &e : records)
            out += encodeArtRecord(e);
        return out;
    }
};

} // namespace testsupport
