#pragma once
// The file-dialog program's stand-in (support/fakefiledialog/) set up for one test: each call
// of the program's dialog records its request and answers with the name and filter the test
// scripted, or cancels. Restores the default program and the environment when it goes.

#include "core/AppGlobals.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class ScriptedFileDialog
{
public:
    // The program's dialog is used from now on, with appGlobals.prefs asking for it.
    ScriptedFileDialog()
    {
        if (appGlobals.prefs) {
            appGlobals.prefs->UseExternalFileDialog = true;
            appGlobals.prefs->BypassSystemDialogs = false;
        }
        setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
        qputenv("KF_FAKE_DIALOG_RECORD", recordPath().toLocal8Bit());
        cancel();
    }
    ~ScriptedFileDialog()
    {
        for (const char *name : {"KF_FAKE_DIALOG_RECORD", "KF_FAKE_DIALOG_ANSWER", "KF_FAKE_DIALOG_EXIT"})
            qunsetenv(name);
        setFileDialogProgram(QString());
    }
    ScriptedFileDialog(const ScriptedFileDialog &) = delete;
    ScriptedFileDialog &operator=(const ScriptedFileDialog &) = delete;

    bool isValid() const { return dir.isValid(); }

    // The next dialogs choose path with the filter at filterIndex.
    void choose(const QString &path, int filterIndex)
    {
        const QString answer = dir.filePath(QStringLiteral("answer"));
        QFile f(answer);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("\xef\xbb\xbf" + path.toUtf8() + "\r\n");
        qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
        qputenv("KF_FAKE_DIALOG_EXIT", QByteArray::number(filterIndex));
        QFile::remove(recordPath());
    }
    // The next dialogs are cancelled.
    void cancel()
    {
        qunsetenv("KF_FAKE_DIALOG_ANSWER");
        qputenv("KF_FAKE_DIALOG_EXIT", "-1");
        QFile::remove(recordPath());
    }

    // The last request, by its line keys ("T" caption, "F" filters, "I" preselection, "P"
    // folder, "N" name, "E" default suffix); empty when no dialog ran since the last script.
    QMap<QString, QString> request() const
    {
        QMap<QString, QString> fields;
        QFile f(recordPath());
        if (!f.open(QIODevice::ReadOnly))
            return fields;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                fields.insert(line.left(colon), line.mid(colon + 1));
        }
        return fields;
    }
    // The filter texts of the last request, in order.
    QStringList requestFilters() const
    {
        const QStringList pairs = request().value(QStringLiteral("F")).split(QLatin1Char('|'));
        QStringList filters;
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            filters << pairs.at(i);
        return filters;
    }
    // The folder of the last request, with the program's separators turned back.
    QString requestFolder() const
    {
        return request().value(QStringLiteral("P")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

private:
    QString recordPath() const { return dir.filePath(QStringLiteral("request")); }

    QTemporaryDir dir;
};

} // namespace testsupport
