#pragma once
// Helpers of the PDF reader's tests: a file scanned into an object table, a value parsed on
// its own, and a compact text form of objects for tables of cases.

#include "fileio/AITranslator.h"
#include "fileio/PDFObject.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pdftest {

// Kinds and values in one line: i:12 r:3.25 s:"Hi" n:Type ref:3/0 null [..] <<Key=..>>
// stream{dict|data}.
inline QByteArray describe(const PDFObject *o)
{
    if (!o)
        return "-";
    switch (o->kind) {
    case PDFObject::Bool:
        return static_cast<const PDFObject_Bool *>(o)->value ? "true" : "false";
    case PDFObject::Int:
        return "i:" + QByteArray::number(static_cast<const PDFObject_Int *>(o)->value);
    case PDFObject::Real:
        return "r:" + QByteArray::number(static_cast<const PDFObject_Real *>(o)->value);
    case PDFObject::String:
        return "s:\"" + static_cast<const PDFObject_String *>(o)->value.toPercentEncoding(" ()\\") + "\"";
    case PDFObject::Name:
        return "n:" + static_cast<const PDFObject_Name *>(o)->value;
    case PDFObject::Array: {
        QByteArray s = "[";
        for (const auto &item : static_cast<const PDFObject_Array *>(o)->items)
            s += (s.size() > 1 ? " " : "") + describe(item.get());
        return s + "]";
    }
    case PDFObject::Dictionary: {
        QByteArray s = "<<";
        for (const auto &[k, v] : static_cast<const PDFObject_Dictionary *>(o)->entries)
            s += (s.size() > 2 ? " " : "") + k + "=" + describe(v.get());
        return s + ">>";
    }
    case PDFObject::Stream: {
        const auto *st = static_cast<const PDFObject_Stream *>(o);
        return "stream{" + describe(st->dict.get()) + "|" + st->data.toPercentEncoding(" ") + "}";
    }
    case PDFObject::Null:
        return "null";
    case PDFObject::Reference: {
        const auto *r = static_cast<const PDFObject_Reference *>(o);
        return "ref:" + QByteArray::number(r->number) + "/" + QByteArray::number(r->generation);
    }
    }
    return "?";
}

// A whole file read as the import reads it, then (unless asked not to) every stream decoded
// through the import's accessor, in the order of their numbers, as if each had been used.
struct ScannedFile
{
    enum Streams { Decoded, AsRead };
    explicit ScannedFile(QByteArray b, Streams streams = Decoded) : bytes(std::move(b))
    {
        translator.setQuiet(true);
        translator.setInput(bytes.constData(), bytes.size());
        translator.scanObjects();
        if (streams == Decoded)
            for (const auto &[number, object] : translator.objects)
                if (object && object->kind == PDFObject::Stream)
                    translator.streamData(static_cast<PDFObject_Stream *>(object.get()));
    }
    PDFObject *object(int number) const
    {
        const auto it = translator.objects.find(number);
        return it == translator.objects.end() ? nullptr : it->second.get();
    }
    QByteArray bytes;
    AITranslator translator;
};

// One value parsed at the start of text; a stream is decoded as if used.
struct ParsedValue
{
    explicit ParsedValue(QByteArray b) : bytes(std::move(b))
    {
        translator.setQuiet(true);
        translator.setInput(bytes.constData(), bytes.size());
        value.reset(translator.parseValue());
        if (value && value->kind == PDFObject::Stream)
            translator.streamData(static_cast<PDFObject_Stream *>(value.get()));
    }
    QByteArray bytes;
    AITranslator translator;
    std::unique_ptr<PDFObject> value;
};

// A zlib stream (qCompress puts a 4-byte length before it).
inline QByteArray deflate(const QByteArray &data)
{
    return qCompress(data, 9).mid(4);
}

// An indirect stream object with the given dictionary entries and data, Length direct.
inline QByteArray streamObject(int number, const QByteArray &entries, const QByteArray &data)
{
    return QByteArray::number(number) + " 0 obj\n<<" + entries + " /Length " + QByteArray::number(data.size())
           + ">>\nstream\n" + data + "\nendstream\nendobj\n";
}

} // namespace pdftest
