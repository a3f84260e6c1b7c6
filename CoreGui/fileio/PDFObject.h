#pragma once
// The values of a PDF file as the Illustrator/PDF import holds them in memory. Every container
// owns what it holds; a reference names an object of the import's object table by number and
// is resolved by looking it up there when it is needed, never by holding the target.

#include "fileio/PdfStreamFilters.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class PDFObject
{
public:
    enum Kind : int32_t {
        Bool = 0,
        Int = 1,
        Real = 2,
        String = 3,
        Name = 4,
        Array = 5,
        Dictionary = 6,
        Stream = 7,
        Null = 8,
        Reference = 9,
    };

    explicit PDFObject(int32_t kind) : kind(kind) {}
    PDFObject(const PDFObject &) = delete;
    PDFObject &operator=(const PDFObject &) = delete;
    virtual ~PDFObject();

    const int32_t kind;
};

class PDFObject_Bool : public PDFObject
{
public:
    explicit PDFObject_Bool(bool v) : PDFObject(Bool), value(v) {}
    bool value;
};

class PDFObject_Int : public PDFObject
{
public:
    explicit PDFObject_Int(int32_t v) : PDFObject(Int), value(v) {}
    int32_t value;
};

class PDFObject_Real : public PDFObject
{
public:
    explicit PDFObject_Real(float v) : PDFObject(Real), value(v) {}
    float value;
};

class PDFObject_String : public PDFObject
{
public:
    explicit PDFObject_String(QByteArray v) : PDFObject(String), value(std::move(v)) {}
    QByteArray value; // escapes resolved
};

class PDFObject_Name : public PDFObject
{
public:
    explicit PDFObject_Name(QByteArray v) : PDFObject(Name), value(std::move(v)) {}
    QByteArray value; // without the slash
};

class PDFObject_Array : public PDFObject
{
public:
    PDFObject_Array() : PDFObject(Array) {}
    // An element may be null.
    std::vector<std::unique_ptr<PDFObject>> items;
};

class PDFObject_Dictionary : public PDFObject
{
public:
    PDFObject_Dictionary() : PDFObject(Dictionary) {}

    // The raw entry, not resolved; null when the key is absent. Never inserts.
    PDFObject *get(const QByteArray &key) const;
    // Stores value under key; an entry already there is deleted.
    void set(const QByteArray &key, std::unique_ptr<PDFObject> value);
    // The key is present and holds a name equal to `name`.
    bool hasNameValue(const QByteArray &key, const QByteArray &name) const;
    // The entry when it is a direct integer.
    bool intValue(const QByteArray &key, int32_t *out) const;

    std::map<QByteArray, std::unique_ptr<PDFObject>> entries;
};

class PDFObject_Stream : public PDFObject
{
public:
    explicit PDFObject_Stream(std::unique_ptr<PDFObject_Dictionary> d)
        : PDFObject(Stream), dict(std::move(d))
    {
    }

    // Applies the stream's filters to data in place, once (a later call only answers again);
    // true when every filter succeeded. quiet: an unknown filter is logged instead of shown in
    // a message box. A filter whose output would pass `limit` fails, and the data is then
    // empty. The import decodes through AITranslator::streamData, which keeps its budget.
    bool decode(bool quiet = false, qsizetype limit = pdf::kMaxDecodedBytes);

    std::unique_ptr<PDFObject_Dictionary> dict;
    // The bytes as the file holds them until decode has run, then what the filters made.
    QByteArray data;
    bool filtersRun = false;
    bool decoded = false;
    // Set by decode: a filter stopped at the limit (the data is then empty); the unknown-filter
    // message was shown; what the filters produced, the limit for one that stopped there.
    bool overLimit = false;
    bool filterMessageShown = false;
    qsizetype unpackedBytes = 0;
};

class PDFObject_Null : public PDFObject
{
public:
    PDFObject_Null() : PDFObject(Null) {}
};

class PDFObject_Reference : public PDFObject
{
public:
    PDFObject_Reference(int32_t n, int32_t g) : PDFObject(Reference), number(n), generation(g) {}
    int32_t number;
    int32_t generation;
};

// The import's object table: objects by number, ascending; a later object replaces an earlier.
using PDFObjectTable = std::map<int32_t, std::unique_ptr<PDFObject>>;
