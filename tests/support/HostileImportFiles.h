#pragma once
// Small files that ask an import for far more than they hold: forms that draw each other twice,
// streams that unpack into gigabytes, an image larger than its data, a spline of very many
// control points, groups nested very deep and random bytes. The hostile-import tests and the
// import benchmarks build them here.

#include "DeflateBomb.h" // beside this header: the benchmarks include it by path

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <string>

namespace testsupport {

inline QByteArray pdfObject(int number, const QByteArray &body)
{
    return QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
}

inline QByteArray pdfStream(int number, const QByteArray &entries, const QByteArray &data)
{
    return pdfObject(number, "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
                                 + "\nendstream");
}

// A one-page PDF: the page draws `content` with `resources`; `objects` follow it.
inline QByteArray onePagePdf(const QByteArray &resources, const QByteArray &content, const QByteArray &objects = {})
{
    return "%PDF-1.4\n" + pdfObject(1, "<< /Type /Catalog /Pages 2 0 R >>")
           + pdfObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
           + pdfObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources
                              + " >> /Contents 4 0 R >>")
           + pdfStream(4, "", content) + objects + "%%EOF\n";
}

inline const QByteArray kSquareContent = "10 10 m\n50 10 l\n50 50 l\n10 50 l\nh\nS\n";

// Forms 10 .. 10 + depth - 1, each drawing the next one twice; the last draws a square. The
// page draws the first: 2^depth squares in all.
inline QByteArray formDoublingPdf(int depth)
{
    QByteArray forms;
    for (int i = 0; i < depth; ++i) {
        const int number = 10 + i;
        const bool last = i == depth - 1;
        const QByteArray next = "/F" + QByteArray::number(i + 1);
        const QByteArray resources =
            last ? QByteArray() : "/Resources << /XObject << " + next + " " + QByteArray::number(number + 1) + " 0 R >> >>";
        forms += pdfStream(number, "/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + resources,
                           last ? kSquareContent : next + " Do\n" + next + " Do\n");
    }
    return onePagePdf("/XObject << /F0 10 0 R >>", "/F0 Do\n", forms);
}

// A page that draws a square and names `count` streams of `mebibytes` MiB of zeros each in its
// resources, deflated to about a thousandth of that, as forms or as 8 x 8 grey images; it draws
// none of them.
inline QByteArray largeStreamsPdf(int count, int mebibytes, bool images)
{
    const QByteArray bomb = repeatedByteDeflated(0, mebibytes);
    QByteArray names;
    QByteArray streams;
    for (int i = 0; i < count; ++i) {
        const int number = 10 + i;
        names += (images ? "/Im" : "/F") + QByteArray::number(i) + " " + QByteArray::number(number) + " 0 R ";
        const QByteArray kind = images ? "/Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray"
                                       : "/Subtype /Form /BBox [0 0 200 200]";
        streams += pdfStream(number, "/Type /XObject " + kind + " /Filter /FlateDecode", bomb);
    }
    return onePagePdf("/XObject << " + names + ">>", kSquareContent, streams);
}

// A page drawing one grey image of the given size with `data` as its unencoded samples.
inline QByteArray greyImagePdf(int width, int height, const QByteArray &data)
{
    return onePagePdf("/XObject << /Im0 10 0 R >>", "q\n100 0 0 100 0 0 cm\n/Im0 Do\nQ\n",
                      pdfStream(10,
                                "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height "
                                    + QByteArray::number(height) + " /BitsPerComponent 8 /ColorSpace /DeviceGray",
                                data));
}

// A DXF file of one clamped uniform cubic spline through `controlPoints` points on a wave.
inline QByteArray dxfSpline(int controlPoints)
{
    constexpr int kDegree = 3;
    std::string s = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n8\n71\n3\n";
    const int inner = controlPoints - kDegree - 1;
    for (int i = 0; i <= kDegree; ++i)
        s += "40\n0\n";
    for (int i = 1; i <= inner; ++i)
        s += "40\n" + std::to_string(i) + "\n";
    for (int i = 0; i <= kDegree; ++i)
        s += "40\n" + std::to_string(inner + 1) + "\n";
    for (int i = 0; i < controlPoints; ++i)
        s += "10\n" + std::to_string(i * 0.5) + "\n20\n" + std::to_string((i % 7) * 1.25) + "\n30\n0\n";
    s += "0\nENDSEC\n0\nEOF\n";
    return QByteArray::fromStdString(s);
}

// An Illustrator file whose one stroked square sits inside `depth` nested groups.
inline QByteArray nestedGroupsAi(int depth)
{
    QByteArray out = "%!PS-Adobe-3.0\n%%Creator: nested groups\n%%BoundingBox: 0 0 100 100\n%AI5_FileFormat 14.0\n"
                     "%%EndComments\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n";
    out += QByteArray("u\n").repeated(depth);
    out += "0 0 m\n50 0 L\n50 50 L\n0 50 L\n0 0 L\nS\n";
    out += QByteArray("U\n").repeated(depth);
    return out + "%%PageTrailer\n%%Trailer\n%%EOF\n";
}

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(rng.bounded(256));
    return out;
}

} // namespace testsupport
