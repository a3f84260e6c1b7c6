#include "ui/prefs/PrefsExchange.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/Version.h"
#include "document/LaserDocument.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

namespace {

constexpr char kContext[] = "PrefsExchange";
constexpr char kNewSuffix[] = ".new";

// The texts' translation context, declared so that lupdate files them under it too.
struct PrefsExchangeTexts
{
    Q_DECLARE_TR_FUNCTIONS(PrefsExchange)
};

// The whole file at path when it is a regular file within the bound that holds preferences:
// one JSON object. Empty, with the reason in why, otherwise.
QByteArray readPreferencesBytes(const QString &path, QString &why)
{
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        why = read.reason;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        why = PrefsExchangeTexts::tr("it is not a preferences file (%1 at byte %2)")
                  .arg(error.errorString())
                  .arg(error.offset);
    else if (!doc.isObject())
        why = PrefsExchangeTexts::tr("it is not a preferences file (it holds no settings)");
    else
        return bytes;
    return {};
}

} // namespace

QString importPreferencesFile(bool askConfirm)
{
    const bool pristine = !appGlobals.document || appGlobals.document->isPristine();
    return importPreferencesFile(askConfirm, pristine, nullptr);
}

QString importPreferencesFile(bool askConfirm, bool documentPristine, QWidget *parent)
{
    MessageBoxes &boxes = MessageBoxes::installed();
    const QString title = PrefsExchangeTexts::tr("Import Preferences");
    if (!documentPristine) {
        boxes.showCriticalMessage(title, PrefsExchangeTexts::tr("You may not import preferences with an active project. "
                                            "Please select File > New from the menu and try again."));
        return {};
    }
    const QString filter = PrefsExchangeTexts::tr("%1 Preferences (*.%2 *.%3 *.%4)")
                               .arg(QLatin1String(kAppName), QLatin1String(kPrefsBackupExtension),
                                    QLatin1String(kBundleExtension),
                                    QLatin1String(kVendorBundleExtension));
    const QStringList chosen = boxes.getFileNames(parent, PrefsExchangeTexts::tr("Import Preferences"), filter,
                                                  documentsFolder(), MessageBoxes::OpenOneFile,
                                                  QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    const QString path = chosen.first();
    // Case-sensitive on purpose: only the lower-case extension the program writes is asked
    // about.
    if (askConfirm && path.endsWith(QLatin1String(kPrefsBackupExtension)) &&
        !boxes.showWarningMessage(title, PrefsExchangeTexts::tr("Current preferences will be overwritten. Continue?"),
                                  true, true))
        return {};
    return path;
}

bool installPreferencesFile(const QString &path)
{
    FileOps files;
    return installPreferencesFile(path, files);
}

bool installPreferencesFile(const QString &path, FileOps &files)
{
    if (path.isEmpty())
        return true;
    const QString live = prefsFilePath();
    // Read and checked whole before anything is replaced: a file that is no preferences must
    // not take the place of the user's settings, only to be refused by the reload after it.
    QString why;
    const QByteArray bytes = readPreferencesBytes(path, why);
    if (why.isEmpty()) {
        // Through ".new" and ".old": a copy cut short by a full disk never takes the place of
        // the file the user's last save is in.
        const SafeWriteStep failed = replaceFileSafely(live, bytes, files);
        if (failed != SafeWriteStep::Done)
            why = PrefsExchangeTexts::tr("it could not be put in the place of %1 (%2)")
                      .arg(QDir::toNativeSeparators(live), QLatin1String(safeWriteStepName(failed)));
    }
    if (why.isEmpty())
        return true;
    qWarning().noquote() << "Couldn't import the preferences file" << path << "-" << why;
    MessageBoxes::installed().showCriticalMessage(
        PrefsExchangeTexts::tr("Import Preferences"),
        PrefsExchangeTexts::tr("The preferences file could not be imported:\n%1\n\nReason: %2.\n\nThe current "
                               "preferences are kept.")
            .arg(path, why));
    return false;
}

bool exportPreferencesFile(const QString &path)
{
    FileOps files;
    return exportPreferencesFile(path, files);
}

bool exportPreferencesFile(const QString &path, FileOps &files)
{
    const QString fresh = path + QLatin1String(kNewSuffix);
    if (QFileInfo::exists(fresh))
        files.remove(fresh);
    // The file the user chose to overwrite goes only once the whole copy is beside it.
    bool exported = files.copy(prefsFilePath(), fresh);
    if (exported && QFileInfo::exists(path))
        exported = files.remove(path);
    if (exported)
        exported = files.rename(fresh, path);
    if (!exported) {
        files.remove(fresh);
        qWarning().noquote() << "Couldn't export the preferences to" << path;
        MessageBoxes::installed().showCriticalMessage(
            PrefsExchangeTexts::tr("Export Preferences"), PrefsExchangeTexts::tr("The preferences could not be exported to:\n%1").arg(path));
    }
    return exported;
}
