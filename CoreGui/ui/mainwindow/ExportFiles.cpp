#include "ui/mainwindow/ExportFiles.h"

#include "core/SafeFileWrite.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/Version.h"
#include "core/geometry/Point2.h"
#include "document/translators/TranslatorDescriptor.h"
#include "fileio/TranslatorTable.h"
#include "ui/prefs/AppPrefs.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kExtensionOpen = QStringLiteral("(*.");

// The texts' translation context, declared so that lupdate files them under it too.
struct MainWindowTexts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

QString exportFolder()
{
    const QString last = appGlobals.prefs ? appGlobals.prefs->LastExportPath : QString();
    return last.isEmpty() ? documentsFolder() : last;
}

} // namespace

QStringList exportFileFilters()
{
    QStringList filters;
    for (const TranslatorDescriptor *d = firstTranslatorDescriptor(); d; d = d->nextDescriptor()) {
        if (!d->canExport)
            continue;
        QStringList patterns;
        for (const QString &extension : d->extensions)
            patterns << QStringLiteral("*.") + extension;
        filters << QStringLiteral("%1 Files (%2)").arg(d->displayName, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

bool isPictureSuffix(const QString &suffix)
{
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("png") || suffix == QLatin1String("bmp");
}

void ensureFileSuffix(QString &name, QString &suffix, const QString &filter)
{
    if (!suffix.isEmpty())
        return;
    const qsizetype start = filter.indexOf(kExtensionOpen);
    if (start < 0)
        return;
    const qsizetype from = start + kExtensionOpen.size();
    const qsizetype close = filter.indexOf(QLatin1Char(')'), from);
    if (close < 0)
        return;
    // A filter listing several extensions ("(*.gc *.nc)") gives its first one.
    qsizetype end = filter.indexOf(QLatin1Char(' '), from);
    if (end < 0 || end > close)
        end = close;
    const QString extension = filter.mid(from, end - from);
    if (!name.endsWith(QLatin1Char('.')))
        name += QLatin1Char('.');
    name += extension;
    suffix = extension;
}

QImage bitmapPicture(const QImage &image, const Matrix2x3 &worldTransform, bool viewMirrorX,
                     bool viewMirrorY)
{
    float rotation = 0.0f;
    float skew = 0.0f;
    Point2 translation;
    Point2 scale;
    worldTransform.decompose(&rotation, &translation, &scale, &skew);
    if (viewMirrorX)
        scale.x = -scale.x;
    if (viewMirrorY)
        scale.y = -scale.y;
    // Image rows run top down while the design's y axis points up: an unmirrored bitmap is
    // turned over to come out as it is seen.
    return image.mirrored(scale.x < 0.0f, scale.y >= 0.0f);
}

void showSaveFailed(const QString &path)
{
    MessageBoxes::installed().showCriticalMessage(
        MainWindowTexts::tr("Save failed"), MainWindowTexts::tr("%1 was unable to create '%2'").arg(QLatin1String(kAppName), path));
}


bool saveBitmap(QWidget *parent, const QImage &image, const QString &path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QStringList names = MessageBoxes::installed().getFileNames(
            parent, MainWindowTexts::tr("Save bitmap"), MainWindowTexts::tr("Bitmap files (*.png *.bmp)"), exportFolder(),
            MessageBoxes::SaveFile, QString(), QStringLiteral("png"));
        if (names.isEmpty() || names.first().isEmpty())
            return false;
        target = names.first();
    }
    const QFileInfo info(target);
    if (appGlobals.prefs)
        appGlobals.prefs->LastExportPath = info.absolutePath();

    // Written aside and renamed into place on commit: a picture the writer gives up on, or a
    // full disk, leaves an earlier file whole instead of cut short.
    const QByteArray format = info.suffix().toLower().toLatin1();
    QSaveFile file(target);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        saved = image.save(&file, format.isEmpty() ? nullptr : format.constData());
        saved = commitSaveFile(file, saved);
    }
    if (!saved) {
        qWarning().noquote() << "Export: cannot save the picture" << target << file.errorString();
        showSaveFailed(target);
    }
    return saved;
}
