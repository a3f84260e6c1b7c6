// The support text is read by people and tools outside this program, so Python's own base64
// and zlib judge both directions.
#include "core/SupportInfo.h"
#include "core/QJsonModel.h"
#include "core/Version.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>

#include <memory>

namespace {

// Decodes stdin as Base64, checks Qt's 4-byte big-endian length prefix against what zlib
// inflates, and prints the JSON document.
const QByteArray kPythonDecoder = R"(
import base64, json, sys, zlib
raw = base64.b64decode(sys.stdin.buffer.read(), validate=True)
declared = int.from_bytes(raw[:4], 'big')
data = zlib.decompress(raw[4:])
if declared != len(data):
    sys.exit('declared %d, inflated %d' % (declared, len(data)))
json.dump(json.loads(data.decode('utf-8')), sys.stdout)
)";

// Forward direction: the program writes the text and Python unpacks it. A wrong length prefix, a
// broken zlib stream or stray Base64 characters make the script exit with an error, which the exit
// code check reports along with its stderr.
TEST(SupportInfoOracle, PythonDecodesTheTextIntoBuildPrefsAndSystem)
{
    const QJsonObject prefs{{"OutputTolerance", 0.05}, {"units", 2}};
    const QString text = buildSupportInfoJson(versionText(), prefs);

    // Base64 is pure ASCII, so toLatin1() loses nothing.
    const testsupport::ToolResult r = testsupport::runPython(kPythonDecoder, text.toLatin1());
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    // keys() returns the names sorted, so this list is alphabetical and says nothing about their
    // order in the text. Comparing the whole list also catches an extra section.
    EXPECT_EQ(doc.keys(), (QStringList{"build", "prefs", "system"}));

    const QJsonObject build = doc["build"].toObject();
    EXPECT_EQ(build.keys(), (QStringList{"build_hash", "build_type", "date", "version"}));
    EXPECT_EQ(build["version"].toString(), versionText());
    EXPECT_EQ(build["build_hash"].toString(), buildHash());
    EXPECT_EQ(build["build_type"].toString(), buildChannelName());
    // The build time varies, so only its shape is checked, anchored at both ends.
    EXPECT_TRUE(QRegularExpression(R"(^[A-Z][a-z]{2} \d{4}-\d\d-\d\d @ \d\d:\d\d$)")
                    .match(build["date"].toString())
                    .hasMatch())
        << build["date"].toString().toStdString();

    const QJsonObject prefsJson = doc["prefs"].toObject();
    EXPECT_DOUBLE_EQ(prefsJson["OutputTolerance"].toDouble(), 0.05);
    EXPECT_EQ(prefsJson["units"].toInt(), 2);

    const QJsonObject system = doc["system"].toObject();
    // The values depend on the machine, so only their type is tested; a missing key yields an
    // undefined value, which fails isString() too.
    for (const char *key : {"build_arch", "arch", "kernel", "kernel_version", "name", "type", "os_version"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(system[key].isString());
    }
    EXPECT_EQ(system["kernel"].toString(), QSysInfo::kernelType());
    const QJsonArray screens = system["screens"].toArray();
    const QList<QScreen *> expected = QGuiApplication::screens();
    // Must stop the test on a mismatch, because the loop indexes expected with positions from
    // screens.
    ASSERT_EQ(screens.size(), expected.size());
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QJsonObject s = screens[i].toObject();
        const QRect g = expected[i]->geometry();
        // The fallback of -1 exposes a missing member; the usual fallback of 0 would match a
        // screen placed at the origin.
        EXPECT_EQ(s["PosX"].toInt(-1), g.left());
        EXPECT_EQ(s["PosY"].toInt(-1), g.top());
        EXPECT_EQ(s["SizeX"].toInt(-1), g.width());
        EXPECT_EQ(s["SizeY"].toInt(-1), g.height());
    }
}

// Reverse direction: Python packs a document and the program unpacks it. The script sends the
// packed text to stdout and the plain document to stderr, so one run supplies both input and
// expected result.
TEST(SupportInfoOracle, DecodesTextThatPythonEncoded)
{
    const QByteArray encoder = R"(
import base64, json, sys, zlib
doc = json.dumps({"build": {"version": "2.0.01"}, "prefs": {"name": "K\u00f6rper"}, "system": {"screens": [{"PosX": 0}]}},
                 separators=(',', ':')).encode('utf-8')
sys.stdout.write(base64.b64encode(len(doc).to_bytes(4, 'big') + zlib.compress(doc)).decode('ascii'))
sys.stderr.write(doc.decode('utf-8'))
)";
    const testsupport::ToolResult r = testsupport::runPython(encoder);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // json.dumps writes the non-ASCII letter as an escape, and the decoder must hand back those
    // bytes untouched. Resolving the escape is left to the JSON parser behind the model, as the
    // last check shows.
    EXPECT_EQ(decodeSupportData(QString::fromLatin1(r.out)), r.err);

    std::unique_ptr<QJsonModel> model(loadSupportDataModel(QString::fromLatin1(r.out)));
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "build");
    // Row 1 is the second section, prefs. Its index serves as the parent below, where column 0
    // would hold the member's name and column 1 holds its value.
    const QModelIndex prefs = model->index(1, 0);
    EXPECT_EQ(model->data(model->index(0, 1, prefs), Qt::DisplayRole).toString(), QStringLiteral("K\u00f6rper"));
}

} // namespace
