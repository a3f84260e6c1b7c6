/*
 * Exercises the support text within the program: a JSON document is built, stripped of secrets,
 * compressed behind a length prefix and Base64-encoded, then decoded back to bytes or to a tree
 * model. Good texts must come back byte for byte, also when wrapped. Bad ones must give an empty
 * result or an empty model, with a log line, and no output may exceed kMaxSupportDataBytes.
 * Damaged input is assembled by hand from a chosen prefix and a raw zlib stream, which lets the
 * two contradict each other.
 */
#include "core/SupportInfo.h"
#include "core/QJsonModel.h"
#include "core/SecretRedaction.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtEndian>

#include <memory>

namespace {

const char kLoadFailure[] = "Unable to load Support Data JSON!";

// Builds the layout qUncompress expects, most significant byte first: 16 becomes 00 00 00 10. The
// number is not compared with the stream, so callers can declare any length.
QByteArray withLengthPrefix(quint32 declared, const QByteArray &zlibStream)
{
    QByteArray out(4, '\0');
    qToBigEndian(declared, out.data());
    return out + zlibStream;
}

// qCompress output without its length prefix: a plain zlib stream.
QByteArray zlibStream(const QByteArray &data)
{
    return qCompress(data).mid(4);
}

TEST(SupportInfo, OwnTextDecodesToTheDocument)
{
    const QString text = buildSupportInfoJson(QStringLiteral("2.0.01"), QJsonObject());
    const QByteArray json = decodeSupportData(text);
    // The expected bytes come from a second build, so the document must not vary between two calls
    // with the same arguments.
    EXPECT_EQ(json, buildSupportInfoDocument(QStringLiteral("2.0.01"), QJsonObject()));
    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(doc.keys(), (QStringList{"build", "prefs", "system"}));
    EXPECT_TRUE(doc["prefs"].toObject().isEmpty()) << "no preferences given";

    std::unique_ptr<QJsonModel> model(loadSupportDataModel(text));
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(2, 0), Qt::DisplayRole).toString(), "system");
}

// The preferences go out whole but for their credentials: members named for a password, a key
// or a token at any depth, and secrets listed for redaction wherever a text holds them.
TEST(SupportInfo, PrefsKeepEverythingButSecrets)
{
    // Has to exist before the text is built below, and as a named object it stays alive through
    // that call.
    const RedactedSecret inFlight(QStringLiteral("w1f1-pass"));
    // Keyboard_Jog begins with the letters of "key" yet must survive, while ApiKey goes; matching
    // names on the bare substring would drop too much.
    const QJsonObject device{
        {"DisplayName", "Shop laser"},
        {"Settings", QJsonObject{{"BaudRate", 115200}, {"WifiPassword", "hunter2"}, {"ApiKey", "abc123"},
                                 {"StartGCode", "M3 ; joined with w1f1-pass"}, {"Keyboard_Jog", true}}},
    };
    const QJsonObject prefs{
        {"OutputTolerance", 0.25},
        {"units", 1},
        {"RecentFiles", QJsonArray{"/home/u/a.kfp", "/home/u/w1f1-pass.kfp"}},
        {"CloudToken", "tok-9"},
        {"password", "p"},
        {"LicenseKey", "K-1"},
        {"Secret_Note", "s"},
        {"DeviceList", QJsonArray{device}},
    };
    const QJsonObject got =
        QJsonDocument::fromJson(decodeSupportData(buildSupportInfoJson(QStringLiteral("2.0.01"), prefs)))
            .object()
            .value("prefs")
            .toObject();
    const QJsonObject want{
        {"OutputTolerance", 0.25},
        {"units", 1},
        {"RecentFiles", QJsonArray{"/home/u/a.kfp", "/home/u/****.kfp"}},
        {"DeviceList",
         QJsonArray{QJsonObject{
             {"DisplayName", "Shop laser"},
             {"Settings", QJsonObject{{"BaudRate", 115200}, {"StartGCode", "M3 ; joined with ****"},
                                      {"Keyboard_Jog", true}}},
         }}},
    };
    EXPECT_EQ(got, want) << QJsonDocument(got).toJson().toStdString();
}

// Imitates a mail or chat paste: lines of 60 characters, each indented by two spaces and ended by
// CR LF. The decoder has to ignore that whitespace.
TEST(SupportInfo, PastedTextMayBeWrapped)
{
    const QString text = buildSupportInfoJson(QStringLiteral("2.0.01"), QJsonObject());
    QString wrapped;
    for (qsizetype i = 0; i < text.size(); i += 60)
        wrapped += QStringLiteral("  ") + text.mid(i, 60) + QStringLiteral("\r\n");
    EXPECT_EQ(decodeSupportData(wrapped), decodeSupportData(text));
    // Equality alone would also hold if both calls failed and returned nothing.
    EXPECT_FALSE(decodeSupportData(wrapped).isEmpty());
}

TEST(SupportInfo, MalformedTextGivesAnEmptyModelAndTheLogLine)
{
    const QByteArray json = R"({"build":{}})";
    const QByteArray good = qCompress(json);
    // With its brackets this is a valid, empty JSON array of kMaxSupportDataBytes + 1026 bytes, so
    // size is the only ground for refusing it.
    QByteArray huge(kMaxSupportDataBytes + 1024, ' ');
    huge.prepend('[');
    huge.append(']');
    struct Case {
        const char *name;
        QString text;
    };
    // The rows fail at successive stages. "ab" is two bytes, less than the four-byte prefix; the
    // cut of 6 bytes removes zlib's four-byte checksum and some data; "hello" inflates properly
    // but does not parse. The two limit rows show that both the declared length and the real
    // output must be bounded: one declares 0xFFFFFFFF for a tiny stream, the other declares 16 for
    // the huge one.
    const Case cases[] = {
        {"empty", QString()},
        {"not base64", QStringLiteral("this is *not* base64!")},
        {"too short for the length", QString::fromLatin1(QByteArray("ab").toBase64())},
        {"random bytes", QString::fromLatin1(QByteArray("\x00\x00\x00\x05garbage", 11).toBase64())},
        {"stream cut short", QString::fromLatin1(good.left(good.size() - 6).toBase64())},
        {"plain json, never compressed", QString::fromLatin1(json.toBase64())},
        {"declared length above the limit",
         QString::fromLatin1(withLengthPrefix(0xFFFFFFFFu, zlibStream(json)).toBase64())},
        {"declares little, inflates past the limit",
         QString::fromLatin1(withLengthPrefix(16, zlibStream(huge)).toBase64())},
        {"compressed text that is not json", QString::fromLatin1(qCompress("hello").toBase64())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        std::unique_ptr<QJsonModel> model(loadSupportDataModel(c.text));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->rowCount(), 0);
        // Item models have a parent(index) of their own, so the cast selects QObject::parent(). A
        // null parent leaves the unique_ptr as sole owner; otherwise the model could be deleted
        // twice.
        EXPECT_EQ(static_cast<QObject *>(model.get())->parent(), nullptr);
        EXPECT_TRUE(log.contains(kLoadFailure));
    }
}

TEST(SupportInfo, LengthPrefixIsAHintNotATrust)
{
    // qUncompress tolerates a wrong declared length; so does the decoder, within its limit.
    const QByteArray json = R"({"prefs":{"a":1}})";
    // The document is 17 bytes long, so the prefixes claim nothing, too little, the exact size and
    // far too much; the result must be the same 17 bytes each time.
    for (quint32 declared : {0u, 1u, quint32(json.size()), 1000000u}) {
        SCOPED_TRACE(declared);
        EXPECT_EQ(decodeSupportData(QString::fromLatin1(withLengthPrefix(declared, zlibStream(json)).toBase64())), json);
    }
}

// Mutated and random texts must never crash or read out of bounds (the test build runs
// under ASan); a bounded run with a fixed seed.
TEST(SupportInfo, FuzzedTextsDecodeSafely)
{
    const QByteArray valid = qCompress(QByteArray(R"({"build":{"version":"2.0.01"},"prefs":{},"system":{}})"));
    // The fixed seed repeats the same sequence on every run, so a failing round can be reproduced.
    QRandomGenerator random(20240607);
    testsupport::LogCapture quiet;
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = valid;
        // The remainder splits the 3000 rounds evenly, 1000 for each kind of damage.
        switch (round % 3) {
        case 0: // flip a few bytes of a real text
            // The bound is drawn anew before each pass, which still gives at least one flip and at
            // most four.
            for (int i = 0; i < 1 + int(random.bounded(4)); ++i)
                bytes[int(random.bounded(int(bytes.size())))] = char(random.bounded(256));
            break;
        case 1: // cut it anywhere
            // bounded() excludes its upper limit, so at least one byte is lost and the text may
            // shrink to nothing.
            bytes.truncate(int(random.bounded(int(bytes.size()))));
            break;
        default: // random bytes of random length
            bytes.resize(int(random.bounded(200)));
            for (char &b : bytes)
                b = char(random.bounded(256));
            break;
        }
        const QByteArray out = decodeSupportData(QString::fromLatin1(bytes.toBase64()));
        EXPECT_LE(out.size(), kMaxSupportDataBytes);
        decoded += out.isEmpty() ? 0 : 1;
        // Builds the model for 60 of the 3000 rounds. As 50 is not a multiple of 3, these rounds
        // rotate through all three kinds of damage.
        if (round % 50 == 0) {
            std::unique_ptr<QJsonModel> model(loadSupportDataModel(QString::fromLatin1(bytes.toBase64())));
            EXPECT_NE(model, nullptr);
        }
    }
    // Some flips land in the length prefix only, so some texts still decode.
    EXPECT_GT(decoded, 0);
}

} // namespace
