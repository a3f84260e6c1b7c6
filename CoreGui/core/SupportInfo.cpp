/*
 * Turns the build, preference and system details into one pasteable text, and such a text back
 * into a JSON model. On the way out the preferences are filtered, the document is serialised,
 * compressed by qCompress() and Base64-encoded. On the way back decodeSupportData() undoes these
 * steps in reverse and treats its input as arbitrary pasted text: a malformed or oversized one
 * gives empty bytes. The filter is a pair of functions that call each other to reach nested
 * objects and arrays.
 */
#include "core/SupportInfo.h"

#include "core/QJsonModel.h"
#include "core/SecretRedaction.h"
#include "core/Version.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include <zlib.h>

namespace {

constexpr qsizetype kLengthPrefixBytes = 4;
constexpr qsizetype kInflateChunk = 64 * 1024;

// The build time is a constant of each build: when this file was compiled.
QString buildDateText()
{
    // __DATE__ pads a one-digit day with a second blank; simplified() reduces it to one so that
    // the "d" in the pattern matches. The C locale keeps the English month names readable under
    // any user language.
    const QString compiled = QStringLiteral(__DATE__ " " __TIME__).simplified();
    const QDateTime when = QLocale::c().toDateTime(compiled, QStringLiteral("MMM d yyyy hh:mm:ss"));
    return QLocale::c().toString(when, QStringLiteral("ddd yyyy-MM-dd @ hh:mm"));
}

QJsonObject buildMember(const QString &version)
{
    QJsonObject build;
    build.insert(QStringLiteral("version"), version);
    build.insert(QStringLiteral("build_hash"), buildHash());
    build.insert(QStringLiteral("date"), buildDateText());
    build.insert(QStringLiteral("build_type"), buildChannelName());
    return build;
}

QJsonObject systemMember()
{
    QJsonObject system;
    system.insert(QStringLiteral("build_arch"), QSysInfo::buildCpuArchitecture());
    system.insert(QStringLiteral("arch"), QSysInfo::currentCpuArchitecture());
    system.insert(QStringLiteral("kernel"), QSysInfo::kernelType());
    system.insert(QStringLiteral("kernel_version"), QSysInfo::kernelVersion());
    system.insert(QStringLiteral("name"), QSysInfo::prettyProductName());
    system.insert(QStringLiteral("type"), QSysInfo::productType());
    system.insert(QStringLiteral("os_version"), QSysInfo::productVersion());
    QJsonArray screens;
    // Geometry is in device-independent pixels: a 3840x2160 screen at scale factor 2 is listed as
    // 1920x1080. Positions can be negative for a screen left of or above the primary one.
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *screen : all) {
        const QRect g = screen->geometry();
        QJsonObject entry;
        entry.insert(QStringLiteral("PosX"), g.left());
        entry.insert(QStringLiteral("PosY"), g.top());
        entry.insert(QStringLiteral("SizeX"), g.width());
        entry.insert(QStringLiteral("SizeY"), g.height());
        screens.append(entry);
    }
    system.insert(QStringLiteral("screens"), screens);
    return system;
}

// The inverse of qCompress, but growing the output as it inflates instead of trusting the
// declared length, and giving up past kMaxSupportDataBytes.
QByteArray inflateQtCompressed(const QByteArray &data)
{
    // The prefix must be complete before its bytes are read. Exactly four bytes pass here, but
    // then leave zlib no input and end as a failure below.
    if (data.size() < kLengthPrefixBytes)
        return QByteArray();
    // Unsigned bytes keep values from 0x80 up from being sign-extended in the shifts. The bytes 00
    // 01 00 00 give 65536.
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const quint32 declared = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16)
                             | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    // The declared length serves for this early refusal alone. A prefix that understates the size
    // gets past it, and the limit inside the loop stops the data instead.
    if (qsizetype(declared) > kMaxSupportDataBytes) {
        qDebug().noquote() << QStringLiteral("Support data declares %1 bytes, more than the %2 accepted")
                                  .arg(declared)
                                  .arg(kMaxSupportDataBytes);
        return QByteArray();
    }

    // Zeroing also sets the allocator fields to null, which makes zlib use its default allocator.
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    stream.next_in = const_cast<Bytef *>(bytes + kLengthPrefixBytes);
    stream.avail_in = uInt(data.size() - kLengthPrefixBytes);

    QByteArray out;
    int result = Z_OK;
    while (result == Z_OK) {
        const qsizetype used = out.size();
        // Reached with the limit used up only while the stream has not ended. The error code makes
        // the final test return nothing, and leaving by break still runs inflateEnd().
        if (used >= kMaxSupportDataBytes) {
            qDebug().noquote() << QStringLiteral("Support data inflates to more than %1 bytes")
                                      .arg(kMaxSupportDataBytes);
            result = Z_DATA_ERROR;
            break;
        }
        // The last chunk shrinks to what the limit leaves, so the output cannot exceed
        // kMaxSupportDataBytes.
        const qsizetype room = qMin(kInflateChunk, kMaxSupportDataBytes - used);
        // Reserving double the need keeps reallocations few: the first pass needs 64 KiB and
        // reserves 128 KiB.
        if (out.capacity() < used + room)
            out.reserve(qMin(2 * (used + room), kMaxSupportDataBytes));
        // Resizing comes before the output pointer is taken, since it may move the buffer; the
        // pointer is therefore set anew on each pass.
        out.resize(used + room);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        stream.avail_out = uInt(room);
        // Every call gets fresh output room, so Z_BUF_ERROR means the input ended early.
        result = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the room zlib left unused: with 65000 of 65536 bytes left over, the output
        // grows by 536. The next pass appends at this size.
        out.resize(used + room - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    // A stream that breaks off or fails its checksum yields nothing, not the part inflated so far.
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

namespace {

// Support data is pasted into tickets and forums: a member whose name says it holds a
// credential stays out whatever its value looks like.
bool namesASecret(const QString &name)
{
    // Matched anywhere in the lower-cased name, so a harmless "TokenCount" is left out as well.
    // New entries must be in lower case.
    static const char *const kSecretWords[] = {"password", "passwd", "passphrase", "secret", "token"};
    const QString lower = name.toLower();
    for (const char *word : kSecretWords) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    // "ApiKey", "LicenseKey", "PrivateKey", "key"; not "Keyboard..." or "Keys".
    return lower.endsWith(QLatin1String("key"));
}

// Array items have no names to judge, so they are checked by content: objects inside are filtered
// by member name, strings are masked. Numbers, booleans and null pass unchanged.
QJsonValue valueWithoutSecrets(const QJsonValue &value)
{
    if (value.isObject())
        return supportPrefsWithoutSecrets(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(valueWithoutSecrets(item));
        return out;
    }
    if (value.isString())
        return redactSecrets(value.toString());
    return value;
}

} // namespace

QJsonObject supportPrefsWithoutSecrets(const QJsonObject &prefs)
{
    // The name is judged before the value is looked at, so an object called "Tokens" goes with
    // everything in it.
    QJsonObject out;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        if (!namesASecret(it.key()))
            out.insert(it.key(), valueWithoutSecrets(it.value()));
    }
    return out;
}

QByteArray buildSupportInfoDocument(const QString &versionTextArg, const QJsonObject &prefs)
{
    // An empty argument stands for the running program's own version.
    QJsonObject build = buildMember(versionTextArg.isEmpty() ? versionText() : versionTextArg);

    QJsonObject doc;
    doc.insert(QStringLiteral("build"), build);
    doc.insert(QStringLiteral("prefs"), supportPrefsWithoutSecrets(prefs));
    doc.insert(QStringLiteral("system"), systemMember());
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

QString buildSupportInfoJson(const QString &versionTextArg, const QJsonObject &prefs)
{
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(qCompress(buildSupportInfoDocument(versionTextArg, prefs)).toBase64());
}

QByteArray decodeSupportData(const QString &text)
{
    // Pasted text often arrives wrapped or indented by mail programs; blanks carry nothing.
    QByteArray encoded = text.toUtf8();
    // Has to come before decoding, because the strict mode used below rejects any character
    // outside the Base64 alphabet, line breaks included.
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    if (encoded.isEmpty())
        return QByteArray();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QByteArray();
    // A plain JSON object was never compressed; like any other malformed text it decodes
    // to nothing.
    if (decoded.decoded.startsWith("{\""))
        return QByteArray();
    return inflateQtCompressed(decoded.decoded);
}

QJsonModel *loadSupportDataModel(const QString &text)
{
    auto *model = new QJsonModel(nullptr);
    // Undecodable text reaches the model as empty bytes. A failed load is only logged, so the
    // caller gets a model to delete either way.
    if (!model->loadJson(decodeSupportData(text)))
        qDebug().noquote() << "Unable to load Support Data JSON!";
    return model;
}
