// Art library files judged by outside tools: xxd reads a new library's 8 bytes, Python's struct
// walks the blocks and the index after adds, a delete and a rename, zlib inflates every data
// block to the XML the library reads (which xmllint accepts), pngcheck passes every preview, and
// the sizes come back as the doubles written.

#include "ui/art/ArtLibrary.h"

#include "support/ArtLibraryFixtures.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using testsupport::addRectGraphic;
using testsupport::runTool;

namespace {

// Prints, as JSON: the header, each record, whether the blocks lie contiguously from 8 in
// index order, and each graphic's inflated XML and preview written to files of their own.
const char kWalk[] = R"PY(
import json, struct, sys, zlib
path, out = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
index_at, count = struct.unpack('>ii', data[:8])
records = []
position = 8
contiguous = True
total = 0
for k in range(count):
    r = data[index_at + 136 * k: index_at + 136 * (k + 1)]
    name = r[:104].decode('utf-16-be').split('\x00')[0]
    po, pl, do, dl = struct.unpack('>iiii', r[104:120])
    w, h = struct.unpack('>dd', r[120:136])
    contiguous = contiguous and po == position and do == po + pl
    position = do + dl
    total += pl + dl
    xml = zlib.decompress(data[do + 4: do + dl])
    declared, = struct.unpack('>i', data[do: do + 4])
    open('%s/%d.xml' % (out, k), 'wb').write(xml)
    open('%s/%d.png' % (out, k), 'wb').write(data[po: po + pl])
    records.append({'name': name, 'w': w, 'h': h, 'declared': declared, 'inflated': len(xml)})
print(json.dumps({'indexAt': index_at, 'count': count, 'contiguous': contiguous, 'total': total,
                  'size': len(data), 'records': records}))
)PY";

} // namespace

TEST(ArtLibraryOracle, ANewLibraryIsTheHeaderAlone)
{
    QTemporaryDir dir;
    ArtLibrary library;
    ASSERT_TRUE(library.createEmpty(dir.filePath("New.kfart")));
    const testsupport::ToolResult xxd = runTool("xxd", {"-p", library.path()});
    ASSERT_TRUE(xxd.started) << "xxd is missing";
    EXPECT_EQ(xxd.out.trimmed(), QByteArray("0000000800000000"));
}

TEST(ArtLibraryOracle, BlocksIndexDataAndPreviewsAsOutsideToolsReadThem)
{
    QTemporaryDir dir;
    QTemporaryDir out;
    ArtLibrary library;
    ASSERT_TRUE(library.createEmpty(dir.filePath("Shapes.kfart")));
    // 0.1 and 1/3 are no short binary fractions: a float must come back exactly as a double.
    ASSERT_TRUE(addRectGraphic(library, "Circle", 0.05f, 1.0f / 6.0f));
    ASSERT_TRUE(addRectGraphic(library, "Star10", 12.5f, 4));
    ASSERT_TRUE(library.rewrite());
    ASSERT_TRUE(addRectGraphic(library, "Star2", 3, 3));
    ASSERT_TRUE(addRectGraphic(library, "Gone", 1, 1));
    ASSERT_TRUE(library.rewrite());
    ASSERT_TRUE(library.removeEntry(library.findEntry("Gone")));
    int at = 0;
    ASSERT_TRUE(library.renameEntry(library.findEntry("Circle"), "Ring", at));
    ASSERT_TRUE(library.rewrite());

    const testsupport::ToolResult walk =
        runTool(KF_PYTHON3, {"-c", kWalk, library.path(), out.path()});
    ASSERT_EQ(walk.exitCode, 0) << walk.err.toStdString();
    const QJsonObject file = QJsonDocument::fromJson(walk.out).object();
    EXPECT_TRUE(file.value("contiguous").toBool());
    EXPECT_EQ(file.value("indexAt").toInt(), 8 + file.value("total").toInt());
    EXPECT_EQ(file.value("size").toInt(), file.value("indexAt").toInt() + 136 * 3);
    const QJsonArray records = file.value("records").toArray();
    ASSERT_EQ(records.size(), 3);
    const QStringList names = {"Ring", "Star2", "Star10"};
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library.path()));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QJsonObject r = records[k].toObject();
        EXPECT_EQ(r.value("name").toString(), names[k]);
        const ArtIndexEntry &e = reread.entries().at(k);
        EXPECT_EQ(r.value("w").toDouble(), double(e.width));
        EXPECT_EQ(r.value("h").toDouble(), double(e.height));
        EXPECT_EQ(r.value("declared").toInt(), r.value("inflated").toInt());

        const QString xmlPath = out.filePath(QString::number(k) + ".xml");
        QByteArray xml;
        ASSERT_TRUE(reread.readGraphicData(k, xml));
        EXPECT_EQ(testsupport::fileBytes(xmlPath), xml);
        const testsupport::ToolResult lint = runTool("xmllint", {"--noout", xmlPath});
        ASSERT_TRUE(lint.started) << "xmllint is missing";
        EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
        const testsupport::ToolResult png = runTool("pngcheck", {out.filePath(QString::number(k) + ".png")});
        ASSERT_TRUE(png.started) << "pngcheck is missing";
        EXPECT_EQ(png.exitCode, 0) << png.out.toStdString();
    }
    // The floats held in memory come back bit for bit.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(reread.entries().at(k).width, library.entries().at(k).width);
        EXPECT_EQ(reread.entries().at(k).height, library.entries().at(k).height);
    }
}
