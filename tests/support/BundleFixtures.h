#pragma once
// Device bundles for tests, written by Python's zipfile so that the archives come from a zip
// writer other than the one under test: plain entries, entries with hostile names, symbolic
// link entries and archives cut short. Needs python3 on the path.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace testsupport {

struct BundleFixtureEntry
{
    QString name;
    QByteArray data;             // the file's bytes, or the link's target
    bool symlink = false;        // a Unix symbolic-link entry
    qint64 zeroBytes = 0;        // instead of data: this many zero bytes (a small, deflated entry)
};

// Writes the entries into a zip at path (deflated); with cutInHalf only the first half of the
// archive's bytes is kept. False, with Python's output in error, when that fails.
inline bool writeBundleFixture(const QString &path, const QList<BundleFixtureEntry> &entries,
                               bool cutInHalf = false, QString *error = nullptr)
{
    QJsonArray list;
    for (const BundleFixtureEntry &e : entries) {
        list.append(QJsonObject{{"name", e.name},
                                {"data", QString::fromLatin1(e.data.toBase64())},
                                {"symlink", e.symlink},
                                {"zeros", double(e.zeroBytes)}});
    }
    const QJsonObject plan{{"path", path}, {"cut", cutInHalf}, {"entries", list}};
    static const char script[] = R"PY(
import base64, json, sys, zipfile
plan = json.load(sys.stdin)
with zipfile.ZipFile(plan["path"], "w", zipfile.ZIP_DEFLATED) as z:
    for e in plan["entries"]:
        info = zipfile.ZipInfo(e["name"])
        info.compress_type = zipfile.ZIP_DEFLATED
        if e["symlink"]:
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        else:
            info.external_attr = 0o100644 << 16
        data = bytes(int(e["zeros"])) if e["zeros"] else base64.b64decode(e["data"])
        z.writestr(info, data)
if plan["cut"]:
    with open(plan["path"], "rb") as f:
        whole = f.read()
    with open(plan["path"], "wb") as f:
        f.write(whole[: len(whole) // 2])
)PY";
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!python.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("python3 did not start");
        return false;
    }
    python.write(QJsonDocument(plan).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    const bool ended = python.waitForFinished(30000);
    if (error)
        *error = QString::fromLocal8Bit(python.readAll());
    return ended && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0 &&
           QFile::exists(path);
}

// A device profile file holding one device of the GRBL driver.
inline QByteArray deviceProfileBytes(const QString &displayName, const QString &guid)
{
    const QJsonObject device{{"Name", "GRBL"}, {"Type", "Serial"}, {"DisplayName", displayName},
                             {"GUID", guid}};
    return QJsonDocument(QJsonObject{{"DeviceList", QJsonArray{device}}}).toJson();
}

} // namespace testsupport
