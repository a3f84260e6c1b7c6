/*
 * Opens help pages in three ways: by key through Core_Docs, by fixed address through
 * QDesktopServices, and from a guide file on disk. The bool results tell only whether something
 * was opened, so a fallback message still counts as false. No state is kept between calls.
 */
#include "ui/mainwindow/HelpCommands.h"

#include "ui/dialogs/MessageBox.h"

#include "core/Core_Docs.h"

#include "HelpBuildValues.h"

#include "core/MessageBoxes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QUrl>

bool openOnlineDocumentation(const Core_Docs &docs)
{
    return docs.openLink(QLatin1String(kHelpKeyHome));
}

bool openPdfDocumentationLink(const Core_Docs &docs)
{
    return docs.openLink(QLatin1String(kHelpKeyOfflineDocs));
}

bool openOnlineVideoTutorials(const Core_Docs &docs)
{
    return docs.openLink(QLatin1String(kHelpKeyTutorials));
}

bool openSupportForum(const Core_Docs &docs)
{
    return docs.openLink(QLatin1String(kHelpKeyForum));
}

bool openKelvoHelpCenter(const Core_Docs &docs)
{
    return docs.openLink(QLatin1String(kHelpKeyKelvo));
}

bool openVeskanCommunity()
{
    // True means the system accepted the request, not that the page has loaded.
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kVeskanCommunityAddress)));
}

bool openVeskanHelpCenter()
{
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kVeskanHelpCenterAddress)));
}

bool openVeskanLabs()
{
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kVeskanLabsAddress)));
}

bool openGlowmarkMaintenanceGuides()
{
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kGlowmarkMaintenanceAddress)));
}

QString quarnSupportContact()
{
    // Decoded as UTF-8, so letters outside Latin-1 survive in the shown text.
    return QString::fromUtf8(kQuarnSupportContact);
}

QString fennoraCompanyName()
{
    return QString::fromUtf8(kFennoraCompanyName);
}

QString fennoraSupportContact()
{
    return QString::fromUtf8(kFennoraSupportContact);
}

bool contactQuarnLaserSupport(const Core_Docs &docs)
{
    // The link is tried first; the message box appears only when it could not be opened.
    if (docs.openLink(QLatin1String(kHelpKeyQuarn)))
        return true;
    showInfoMessage(QStringLiteral("Contact QuarnLaser Support"), quarnSupportContact());
    // False although the user has seen the contact, because no link was opened.
    return false;
}

bool contactFennoraLaserSupport(const Core_Docs &docs)
{
    if (docs.openLink(QLatin1String(kHelpKeyFennora)))
        return true;
    // The company name goes into the title and the contact into the body, beside the logo.
    showIconMessage(QStringLiteral("Contact Fennora Laser Support (%1)").arg(fennoraCompanyName()),
                    fennoraSupportContact(),
                    QPixmap(QLatin1String(kFennoraLogo)));
    return false;
}

bool openCorelDrawMacroHelp(const QString &programFolder)
{
    // The forward slash works for Qt on every platform; native separators are used only in the
    // message below.
    const QString guide = programFolder + QLatin1Char('/') + QLatin1String(kCorelDrawMacroGuide);
    // Not every installation carries the guide; a viewer asked to open a missing file says
    // nothing at all, or something the user cannot place.
    if (!QFileInfo(guide).isFile()) {
        // Both values go in with one arg() call, so a "%2" inside the file name would not be
        // replaced by the folder.
        MessageBoxes::installed().showInfoMessage(
            QCoreApplication::translate("HelpCommands", "CorelDraw macro setup help"),
            QCoreApplication::translate("HelpCommands",
                                        "The guide \"%1\" is not installed with this copy of Kerfora "
                                        "(it is looked for in %2).")
                .arg(QLatin1String(kCorelDrawMacroGuide), QDir::toNativeSeparators(programFolder)));
        return false;
    }
    // fromLocalFile() keeps a "#" or "%" in the folder name as part of the path, and a Windows
    // drive letter is not read as a URL scheme.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}
