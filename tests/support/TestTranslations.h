#pragma once
// Translation files made for a test: a .ts catalogue written from a table of (context, source,
// translation) and built into a .qm by Qt's lrelease (Debian qt6-l10n-tools). The callers skip
// when lrelease is missing.

#include <QFile>
#include <QLibraryInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace testsupport {

struct TestMessage
{
    QString context;
    QString source;
    QString translation;
    QString comment;
};

// Qt's tool folder: where Debian puts lupdate and lrelease.
inline QString qtTool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QLibraryInfo::path(QLibraryInfo::BinariesPath),
                                                 QStringLiteral("/usr/lib/qt6/bin")});
}

inline QString escapedXml(QString text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

// Writes the catalogue and builds qmPath from it; false when either step fails.
inline bool buildTranslation(const QString &tsPath, const QString &qmPath, const QString &language,
                             const QList<TestMessage> &messages)
{
    QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                "<TS version=\"2.1\" language=\"%1\">\n").arg(language);
    for (const TestMessage &m : messages) {
        ts += QStringLiteral("<context><name>%1</name><message><source>%2</source>").arg(escapedXml(m.context),
                                                                                          escapedXml(m.source));
        if (!m.comment.isEmpty())
            ts += QStringLiteral("<comment>%1</comment>").arg(escapedXml(m.comment));
        ts += QStringLiteral("<translation>%1</translation></message></context>\n").arg(escapedXml(m.translation));
    }
    ts += QStringLiteral("</TS>\n");
    QFile file(tsPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ts.toUtf8()) < 0)
        return false;
    file.close();
    const QString lrelease = qtTool(QStringLiteral("lrelease"));
    return !lrelease.isEmpty()
           && QProcess::execute(lrelease, {QStringLiteral("-silent"), tsPath, QStringLiteral("-qm"), qmPath}) == 0;
}

} // namespace testsupport
