// Content where the import once drew less than MuPDF, against MuPDF itself (mutool draw -F
// trace): a moveto just before the paint, marked content on the line of what it marks, inline
// images by their full key names, ending the stream or holding "EI " among their samples, and
// image XObjects. Every subpath MuPDF draws must come back as one shape, closed or open as
// MuPDF draws it and as long, and every picture with its size; a picture the import cannot
// read is named in its warning instead.
#include "PdfPageSupport.h"
#include "support/FileBytes.h"
#include "support/MuPdfTrace.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace pdftest;

namespace {

constexpr double kMm = 25.4 / 72.0;
// MuPDF prints its coordinates with a few decimals; ours go through float millimetres.
constexpr double kLengthTolMm = 1e-3;

// A literal with its NUL bytes.
template <size_t N>
QByteArray raw(const char (&s)[N])
{
    return QByteArray(s, qsizetype(N - 1));
}

QByteArray imageObject(const QByteArray &entries, const QByteArray &data)
{
    return "<< /Type /XObject /Subtype /Image " + entries + " /Length " + QByteArray::number(data.size())
           + " >>\nstream\n" + data + "\nendstream";
}

struct Outline
{
    bool closed = false;
    double lengthMm = 0.0;
    std::vector<std::pair<double, double>> points; // as MuPDF gives them, to match a fill with its stroke
};

struct Drawing
{
    std::vector<Outline> outlines;
    std::vector<std::pair<int, int>> pictures; // width, height
};

// MuPDF's subpaths with segments and its pictures. A fill closes every subpath; a stroke the
// ones its closepath closes. A fill and stroke of one path (B, b and their even-odd forms)
// comes as a fill followed by a stroke of the same points: one shape of the import.
Drawing muPdfDrawing(const QByteArray &trace)
{
    Drawing out;
    QXmlStreamReader xml(trace);
    std::vector<Outline> element;
    bool fill = false;
    std::vector<Outline> lastFill;
    Outline sub;
    double m[4] = {1, 0, 0, 1};
    const auto endSubpath = [&]() {
        if (sub.points.size() > 1) {
            sub.closed = sub.closed || fill;
            for (size_t i = 1; i < sub.points.size(); ++i) {
                const double dx = sub.points[i].first - sub.points[i - 1].first;
                const double dy = sub.points[i].second - sub.points[i - 1].second;
                sub.lengthMm += std::hypot(dx * m[0] + dy * m[2], dx * m[1] + dy * m[3]) * kMm;
            }
            if (sub.closed) {
                const double dx = sub.points.front().first - sub.points.back().first;
                const double dy = sub.points.front().second - sub.points.back().second;
                sub.lengthMm += std::hypot(dx * m[0] + dy * m[2], dx * m[1] + dy * m[3]) * kMm;
            }
            element.push_back(sub);
        }
        sub = Outline();
    };
    const auto point = [&xml](const char *x, const char *y) {
        return std::make_pair(xml.attributes().value(QLatin1String(x)).toDouble(),
                              xml.attributes().value(QLatin1String(y)).toDouble());
    };
    const auto samePoints = [](const std::vector<Outline> &a, const std::vector<Outline> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].points != b[i].points)
                return false;
        return true;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("fill_path") || name == QLatin1String("stroke_path")) {
                fill = name == QLatin1String("fill_path");
                element.clear();
                sub = Outline();
                const QList<QStringView> t = xml.attributes().value(QLatin1String("transform")).split(QLatin1Char(' '));
                for (int i = 0; i < 4 && t.size() == 6; ++i)
                    m[i] = t[i].toDouble();
            } else if (name == QLatin1String("moveto")) {
                endSubpath();
                sub.points.push_back(point("x", "y"));
            } else if (name == QLatin1String("lineto")) {
                sub.points.push_back(point("x", "y"));
            } else if (name == QLatin1String("closepath")) {
                sub.closed = true;
            } else if (name == QLatin1String("fill_image") || name == QLatin1String("fill_image_mask")) {
                out.pictures.emplace_back(xml.attributes().value(QLatin1String("width")).toInt(),
                                          xml.attributes().value(QLatin1String("height")).toInt());
            }
        } else if (xml.isEndElement() && (name == QLatin1String("fill_path") || name == QLatin1String("stroke_path"))) {
            endSubpath();
            if (!fill && samePoints(element, lastFill)) {
                lastFill.clear();
                continue;
            }
            lastFill = fill ? element : std::vector<Outline>();
            out.outlines.insert(out.outlines.end(), element.begin(), element.end());
        }
    }
    return out;
}

Drawing importedDrawing(const Imported &in)
{
    Drawing out;
    for (const PathShape *p : in.paths()) {
        Outline o;
        o.closed = p->primCount() > 0 && p->prims.at(p->primCount() - 1).p1 == 0;
        for (int i = 0; i < p->primCount(); ++i)
            o.lengthMm += (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length();
        out.outlines.push_back(o);
    }
    std::vector<const BitmapShape *> bitmaps;
    if (in.group)
        collectBitmaps(*in.group, bitmaps);
    for (const BitmapShape *b : bitmaps)
        out.pictures.emplace_back(b->image ? b->image->width() : 0, b->image ? b->image->height() : 0);
    return out;
}

struct Case
{
    std::string name;
    QByteArray content;
    QByteArray resources;
    QList<QByteArray> objects;
    // The picture MuPDF draws and the import names as left out, or empty.
    QString unread;
};

std::vector<Case> cases()
{
    const QByteArray triangle = "10 10 m 90 10 l 90 90 l ";
    const QByteArray second = "200 200 m 300 200 l 300 300 l ";
    std::vector<Case> out;
    // A moveto before the paint: every fill closes the subpaths before it; s and S leave them
    // open (s closes the moveto's own empty subpath).
    for (const char *op : {"f", "F", "f*", "b", "B", "b*", "B*", "S", "s"}) {
        out.push_back({std::string("moveto before ") + op, triangle + "150 150 m " + op + "\n", {}, {}, {}});
        out.push_back({std::string("two subpaths, moveto before ") + op, triangle + second + "150 150 m " + op + "\n",
                       {}, {}, {}});
    }
    const QByteArray grey2x2 = raw("\x01\x02\x03\x04");
    const QByteArray pngRows = qCompress(raw("\x00\x40\xc0\x00\x10\x20")).mid(4);
    const QList<Case> rest = {
        // Marked content is passed over and what stands beside it on its line is read.
        {"stroke inside BDC ... EMC", "/OC /oc1 BDC " + triangle + "S EMC\n", {}, {}, {}},
        {"fill inside BDC ... EMC", "/OC /oc1 BDC " + triangle + "f EMC\n", {}, {}, {}},
        {"BMC between the segments of a fill", "10 10 m 90 10 l /Artifact BMC 90 90 l EMC f\n", {}, {}, {}},
        {"BDC with a dictionary whose string holds > and a word", "10 10 m 90 10 l /Span << /ActualText (a > f) "
                                                                   "/A << /B 1 >> >> BDC 90 90 l S EMC\n",
         {}, {}, {}},
        {"marked-content points", "10 10 m 90 10 l /Tag MP /Tag << /MCID 1 >> DP 90 90 l S\n", {}, {}, {}},
        // Inline images by their full key names, and the data by its known length.
        {"inline image by full key names", "q 100 0 0 50 10 20 cm BI /Width 2 /Height 2 /BitsPerComponent 8 "
                                           "/ColorSpace /DeviceGray ID " + grey2x2 + " EI Q\n",
         {}, {}, {}},
        {"inline image mask by full key names", "q 100 0 0 50 10 20 cm BI /Width 9 /Height 2 /ImageMask true "
                                                "/Decode [1 0] /Interpolate true ID " + grey2x2 + " EI Q\n",
         {}, {}, {}},
        {"inline image with a filter and its parameters in full",
         "q 100 0 0 50 10 20 cm BI /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter "
         "/FlateDecode /DecodeParms << /Predictor 15 /Columns 2 >> ID " + pngRows + "\nEI Q\n",
         {}, {}, {}},
        {"EI ends the stream", "q 100 0 0 50 10 20 cm BI /W 2 /H 2 /BPC 8 /CS /G ID " + grey2x2 + " EI", {}, {}, {}},
        {"EI among the samples of a 2 x 2 picture",
         "q 100 0 0 50 10 20 cm BI /W 2 /H 2 /BPC 8 /CS /G ID " + raw("\x01\x02") + "EI EI Q 0 0 m 100 0 l S\n", {},
         {}, {}},
        {"EI among RGB samples", "q 100 0 0 50 10 20 cm BI /W 2 /H 1 /BPC 8 /CS /RGB ID EI " + raw("\x01\x02\x03")
                                     + " EI Q\n",
         {}, {}, {}},
        {"EI among one-bit samples in rows padded to bytes",
         "q 100 0 0 50 10 20 cm BI /W 9 /H 3 /BPC 1 /CS /G ID " + raw("\xff" "EI \x00\x00") + " EI Q\n", {}, {}, {}},
        // An image XObject the import cannot read is named; the one it reads is placed.
        {"image XObjects, one of 16 bits",
         "q 20 0 0 20 100 100 cm /Im1 Do Q q 20 0 0 20 200 100 cm /Im2 Do Q\n",
         "/Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> >>",
         {imageObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", raw("\x40\xc0")),
          imageObject("/Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray", raw("\x12\x34"))},
         "image Im2 of page 1 (1 x 1 pixels, 16 bits per component, its data is no picture of that size)"},
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// One row: a failed assertion ends this row only.
void expectDrawnAsMuPdfDraws(const Case &c, const QString &path)
{
    const QByteArray file = testsupport::onePageWithXref(c.content, c.resources, c.objects);
    ASSERT_TRUE(testsupport::writeBytes(path, file));
    const auto trace = testsupport::muPdfTrace(path);
    ASSERT_EQ(trace.exitCode, 0) << trace.err.toStdString();
    ASSERT_FALSE(trace.err.contains("error")) << trace.err.toStdString();
    const Drawing theirs = muPdfDrawing(trace.out);
    ASSERT_FALSE(theirs.outlines.empty() && theirs.pictures.empty());

    Imported in(file);
    ASSERT_NE(in.group, nullptr);
    const Drawing mine = importedDrawing(in);
    ASSERT_EQ(mine.outlines.size(), theirs.outlines.size());
    for (size_t i = 0; i < mine.outlines.size(); ++i) {
        EXPECT_EQ(mine.outlines[i].closed, theirs.outlines[i].closed) << "subpath " << i;
        EXPECT_NEAR(mine.outlines[i].lengthMm, theirs.outlines[i].lengthMm, kLengthTolMm) << "subpath " << i;
    }
    if (c.unread.isEmpty()) {
        EXPECT_TRUE(in.translator.unreadImages.isEmpty()) << in.translator.unreadImages.join('\n').toStdString();
        EXPECT_EQ(mine.pictures, theirs.pictures);
    } else {
        EXPECT_EQ(in.translator.unreadImages, QStringList {c.unread});
        EXPECT_EQ(mine.pictures.size() + 1, theirs.pictures.size());
        for (const auto &picture : mine.pictures)
            EXPECT_NE(std::find(theirs.pictures.begin(), theirs.pictures.end(), picture), theirs.pictures.end());
    }
}

} // namespace

TEST(PdfContentOracle, DrawsWhatMuPdfDraws)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "mutool (mupdf-tools) is not installed";
    PagePrefs prefs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        expectDrawnAsMuPdfDraws(c, dir.filePath(QStringLiteral("page.pdf")));
    }
}
