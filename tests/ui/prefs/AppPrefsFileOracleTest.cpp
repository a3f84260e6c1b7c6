// Outside judges of the written preferences file: jq checks the JSON types key by key,
// Python's struct checks that every float is written as the exact double of a float32 that
// rounds back to the record's value, and jsonschema validates the whole file.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/Oracle.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/AppPrefsField.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Each test fills a record, writes it with writeFile() into a temporary directory of its own and
// lets a program outside the project judge the result. A mistake that the writer and the reader of
// the preferences share would pass a round trip, but not these tests. The verdict comes back
// through the exit code and the printed text of the tool.
class AppPrefsFileOracle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
    }
    void SetUp() override
    {
        // The layer lists live in appGlobals and not in the record, yet they are written into the
        // file, so every test starts from the default palette.
        buildDefaultCutLayers();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("prefs.ini");
    }
    void TearDown() override
    {
        // These pointers outlive a test body, while records are locals of it, so nothing may stay
        // behind for the next test.
        appGlobals.device = nullptr;
        appGlobals.prefs = nullptr;
    }

    // Floats that are not short in binary, two devices, fonts and a window state.
    void fill(AppPrefs &p)
    {
        // 0.05 has no exact float32: the nearest one widens to the double 0.05000000074505806,
        // which is the text the float test looks for in the file.
        p.OutputTolerance = 0.05f;
        p.GridSpacing = 0.1f;
        p.DXFAutoClose = 1.0f / 3.0f;
        p.WindowPosX = -12.7f;
        p.ControlMoveIncrement = 1e-7f;
        // The length is given because the first byte is zero; taken as a C string the array would
        // come out empty. In the file these bytes read 000aff10.
        p.WindowState = QByteArray("\x00\x0a\xff\x10", 4);
        p.RecentFiles = {"/a.kfp", "/b.kfp"};
        p.FontFavorites = {KFFont{}, KFFont{}};
        p.FontFavorites[0].name = "Romans";
        p.FontFavorites[0].flags = 2;
        p.FontFavorites[1].name = "DejaVu Sans";
        for (const char *name : {"GRBL", "Ruida"}) {
            auto *d = new DeviceDefinition;
            // A failed ASSERT leaves only fill(), so the calling test goes on with the devices
            // added so far.
            ASSERT_TRUE(d->fromJson(QJsonObject{{"Name", name}, {"Type", "Serial"}}));
            d->GUID = p.newDeviceGuid();
            p.DeviceList.append(d);
        }
    }

    // Names come from the field table but are kept only if toJson() wrote them. A key left out on
    // purpose would have the type null in jq and fail the type checks.
    QStringList namesOf(AppPrefsField::Kind kind, const AppPrefs &p) const
    {
        QStringList out;
        const QJsonObject written = p.toJson();
        for (const AppPrefsField &f : appPrefsFields()) {
            if (f.saved() && f.kind == kind && written.contains(QLatin1String(f.name)))
                out << QString::fromLatin1(f.name);
        }
        return out;
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(AppPrefsFileOracle, JqSeesTheTypesAndNoConditionalKeys)
{
    if (QStandardPaths::findExecutable("jq").isEmpty())
        GTEST_SKIP() << "jq is not installed";
    AppPrefs p;
    fill(p);
    // With this switch off the four handle keys are not written, and an empty library list is left
    // out as well. The has() line of the program below relies on both.
    p.SaveDragHandleStates = false;
    p.MaterialLibraries.clear();
    ASSERT_TRUE(p.writeFile(path));

    // The document is bound to $o because inside all() the dot stands for the key name under test.
    // A number counts as an integer if floor leaves it unchanged. has() with several arguments
    // yields one boolean for each, hence the array that any and not reduce to a single answer.
    const QByteArray program = R"(
        . as $o
        | all($ints[]; ($o[.] | type) == "number" and ($o[.] | floor) == $o[.])
          and all($floats[]; ($o[.] | type) == "number")
          and all($bools[]; ($o[.] | type) == "boolean")
          and all($texts[]; ($o[.] | type) == "string")
          and ([has("ShowScaleHandles", "ShowMoveHandles", "ShowRotateHandles", "ShowShearHandles",
                    "MaterialLibraries")] | any | not)
          and (.RecentFiles == ["/a.kfp", "/b.kfp"])
          and (.WindowState == "000aff10")
          and (.FontFavorites == [{"flags": 2, "name": "Romans"}, {"flags": 0, "name": "DejaVu Sans"}])
          and (.DeviceList | length) == 2
          and (.CutList | type) == "array" and (.DefaultCutSetting | type) == "object"
    )";
    // --argjson parses its value as JSON, so the names go over as a compact array that the program
    // can iterate.
    auto names = [&](AppPrefsField::Kind k) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(namesOf(k, p))).toJson(QJsonDocument::Compact));
    };
    // With -e the exit code follows the last output, so a result of false or null gives a non-zero
    // code.
    const testsupport::ToolResult r = testsupport::runTool(
        "jq", {"-e", "--argjson", "ints", names(AppPrefsField::Int), "--argjson", "floats",
               names(AppPrefsField::Float), "--argjson", "bools", names(AppPrefsField::Bool), "--argjson",
               "texts", names(AppPrefsField::Text), QString::fromUtf8(program), path});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "true");
    // all() over an empty list is true, so without these lower bounds a field table that yields no
    // names would pass.
    EXPECT_GT(namesOf(AppPrefsField::Int, p).size(), 30);
    EXPECT_GT(namesOf(AppPrefsField::Float, p).size(), 40);
}

TEST_F(AppPrefsFileOracle, PythonStructConfirmsEveryFloatIsTheDoubleOfItsFloat32)
{
    AppPrefs p;
    fill(p);
    ASSERT_TRUE(p.writeFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The record's float32 bits per key, for Python to compare with.
    QJsonObject bits;
    for (const AppPrefsField &field : appPrefsFields()) {
        if (field.saved() && field.kind == AppPrefsField::Float) {
            const float v = float(field.read(p).toDouble());
            uint32_t b = 0;
            // Copying the bytes gives the bit pattern without breaking the aliasing rules.
            std::memcpy(&b, &v, sizeof b);
            // JSON numbers are doubles here; with 53 bits of precision they hold every 32-bit
            // value exactly.
            bits.insert(QLatin1String(field.name), double(b));
        }
    }
    // The file's text travels as a string inside the input, so Python parses it itself and sees
    // the digits exactly as they were written.
    const QByteArray input = QJsonDocument(QJsonObject{{"bits", bits}, {"file", QString::fromUtf8(f.readAll())}})
                                 .toJson(QJsonDocument::Compact);
    // Packing to four bytes and back must leave the number unchanged: a file saying 0.05 would
    // fail, since it comes back as 0.05000000074505806. Only then are the bits compared with the
    // record. sys.exit with a text prints it to stderr and returns 1.
    const QByteArray script = R"(
import json, struct, sys
given = json.load(sys.stdin)
# The number texts as written, not as Python would round them.
doc = json.loads(given['file'], parse_float=str, parse_int=str)
bad = []
for key, bits in given['bits'].items():
    text = doc[key]
    d = float(text)
    f32 = struct.unpack('<f', struct.pack('<f', d))[0]
    if f32 != d:
        bad.append('%s: %s is no float32' % (key, text))
    elif struct.unpack('<I', struct.pack('<f', d))[0] != int(bits):
        bad.append('%s: %s is not the record value' % (key, text))
    elif float(repr(d)) != d:
        bad.append('%s: %s does not read back' % (key, text))
print(len(given['bits']))
sys.exit('\n'.join(bad) if bad else 0)
)";
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().toInt(), bits.size());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The blank after the colon belongs to Qt's indented form; the compact form writes none.
    EXPECT_TRUE(again.readAll().contains("\"OutputTolerance\": 0.05000000074505806"));
}

TEST_F(AppPrefsFileOracle, JsonSchemaValidatesWrittenFiles)
{
    const QString schema = testsupport::dataPath("prefs/prefs.schema.json");
    // A missing module prints a marker and ends with code 0, so the test can tell it from a failed
    // validation. The file names arrive on stdin separated by white space and so must not contain
    // any.
    const QByteArray script = R"(
import json, sys
try:
    import jsonschema
except ImportError:
    print('no jsonschema'); sys.exit(0)
schema = json.load(open(sys.argv[1] if len(sys.argv) > 1 else SCHEMA))
errors = []
for path in sys.stdin.read().split():
    doc = json.load(open(path))
    for e in jsonschema.Draft202012Validator(schema).iter_errors(doc):
        errors.append('%s: %s at %s' % (path, e.message, list(e.path)))
print('validated')
sys.exit('\n'.join(errors[:20]) if errors else 0)
)";
    // A record at its defaults (the conditional keys left out) and a filled one with them.
    AppPrefs plain;
    ASSERT_TRUE(plain.writeFile(dir.filePath("plain.ini")));
    AppPrefs full;
    fill(full);
    full.SaveDragHandleStates = true;
    full.MaterialLibraries = {"m.clb"};
    full.ArtLibraries = {"a.lbrn"};
    full.SerialPortExcludes = {"/dev/ttyS0"};
    ASSERT_TRUE(full.writeFile(path));
    EXPECT_TRUE(full.toJson().contains("ShowMoveHandles"));

    QByteArray withSchema = script;
    // The upper-case word is a placeholder for the quoted path. The replacement is case-sensitive,
    // so the variable schema stays as it is.
    withSchema.replace("SCHEMA", "'" + schema.toUtf8() + "'");
    const testsupport::ToolResult r =
        testsupport::runPython(withSchema, (dir.filePath("plain.ini") + "\n" + path).toUtf8());
    ASSERT_TRUE(r.started);
    // This has to come before the checks below, which expect the word validated and would report a
    // missing module as a failure.
    if (r.out.contains("no jsonschema"))
        GTEST_SKIP() << "python3-jsonschema is not installed";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "validated");

    // The schema has teeth: a mistyped and an unknown key are reported.
    QJsonObject broken = full.toJson();
    broken.insert("GridSpacing", "10");
    broken.insert("NoSuchKey", 1);
    QFile b(dir.filePath("broken.ini"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QJsonDocument(broken).toJson());
    // Closing flushes the buffered text, which must be on disk before Python opens the file.
    b.close();
    const testsupport::ToolResult rb = testsupport::runPython(withSchema, b.fileName().toUtf8());
    EXPECT_NE(rb.exitCode, 0);
    EXPECT_TRUE(rb.err.contains("GridSpacing")) << rb.err.toStdString();
    EXPECT_TRUE(rb.err.contains("NoSuchKey")) << rb.err.toStdString();
}
