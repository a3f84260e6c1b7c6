#pragma once
// Helpers of the Illustrator text tests: the hand-written fixtures of tests/data/ai, their
// compressed forms made by Python's zlib and the zstd command, the DOS EPS wrapper, and the
// paths of an import as lists of points.

#include "PdfPageSupport.h"

#include "core/AppGlobals.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace aitest {

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(KF_TEST_DATA_DIR "/ai/") + name;
}

inline QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What program writes for input on its standard input; empty when it fails or is missing.
inline QByteArray filtered(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

inline QByteArray zlibCompressed(const QByteArray &text)
{
    return filtered(QStringLiteral(KF_PYTHON3),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 9))")},
                    text);
}

inline QByteArray zstdCompressed(const QByteArray &text)
{
    return filtered(QStringLiteral("zstd"), {QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("-19")}, text);
}

// A newer Illustrator file: a header, `before` as art, then the marker and the compressed rest.
inline QByteArray compressedFile(const QByteArray &marker, const QByteArray &compressed, const QByteArray &before = {})
{
    return "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%AI5_FileFormat 24.0\n%%EndComments\n" + before + marker
           + compressed;
}

// The DOS EPS binary header: magic, PostScript offset and length, no metafile, a TIFF preview
// after the PostScript, and no checksum.
inline QByteArray dosEps(const QByteArray &postScript, const QByteArray &preview)
{
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    const quint32 header = 30;
    QByteArray out = QByteArray::fromHex("C5D0D3C6");
    out += le32(header) + le32(quint32(postScript.size())) + le32(0) + le32(0)
           + le32(header + quint32(postScript.size())) + le32(quint32(preview.size())) + QByteArray(2, '\xff');
    return out + postScript + preview;
}

// The vertices of every path, in millimetres, depth first.
inline std::vector<std::vector<Point2>> pointLists(const GroupShape *group)
{
    std::vector<std::vector<Point2>> out;
    for (const PathShape *p : pdftest::pathsOf(group)) {
        std::vector<Point2> points;
        for (int i = 0; i < p->vertCount(); ++i)
            points.push_back(p->vertexPos(i));
        out.push_back(points);
    }
    return out;
}

// The mirror and the work area of one test, put back afterwards.
struct ViewSetup
{
    ViewSetup(bool mirrorX, bool mirrorY, Point2 workArea = {400.0f, 300.0f})
        : saved(appGlobals.workspace.workAreaSize)
    {
        DocumentPrefs::setMirror(mirrorX, mirrorY);
        appGlobals.workspace.workAreaSize = workArea;
    }
    ~ViewSetup()
    {
        DocumentPrefs::setMirror(false, false);
        appGlobals.workspace.workAreaSize = saved;
    }
    Point2 saved;
};

} // namespace aitest
