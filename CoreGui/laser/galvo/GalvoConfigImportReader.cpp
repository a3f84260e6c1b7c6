/*
 * Picks the EZCad or TarvoDesk import for the form given at construction and runs it for each
 * loaded file: read the values, copy the correction file, then build the summary. That order
 * matters, because the summary reports how the copy went and collects the laser type errors that
 * later decide whether anything is written to the device. Call load() before the other methods.
 */
#include "laser/galvo/GalvoConfigImportReader.h"

#include "laser/galvo/EzcadConfigImport.h"
#include "laser/galvo/TarvoDeskConfigImport.h"

#include <QCoreApplication>

GalvoConfigImportReader::GalvoConfigImportReader(GalvoConfigImport::Form importForm)
    : form(importForm)
{
}

void GalvoConfigImportReader::load(const QString &path)
{
    if (form == GalvoConfigImport::Form::Ezcad)
        import = std::make_unique<EzcadConfigImport>(path);
    else
        import = std::make_unique<TarvoDeskConfigImport>(path);
    // Without this, a file refused with no readError would leave the previous file's summary on
    // show.
    summary.clear();
    read = import->read();
    if (!read) {
        // The summary pane tells why the file was not taken.
        if (!import->readError.isEmpty())
            summary = QCoreApplication::translate("GalvoConfigImport", "'%1' could not be read: %2")
                          .arg(path, import->readError)
                          .toHtmlEscaped();
        return;
    }
    import->copyCorrectionFile();
    summary = import->summaryHtml();
}

bool GalvoConfigImportReader::accepted() const
{
    // Also false before the first load(), while import is still null, so problems() and apply()
    // test it before they use the pointer.
    return read;
}

QStringList GalvoConfigImportReader::problems() const
{
    // Only the laser source blocks an import; a correction-file problem is shown, not blocking.
    if (!read || import->laserTypeErrors.isEmpty())
        return {};
    return {import->laserTypeErrors};
}

QString GalvoConfigImportReader::summaryHtml() const
{
    return summary;
}

void GalvoConfigImportReader::apply(DeviceProfile &answers) const
{
    if (read && import->laserTypeErrors.isEmpty())
        import->apply(answers);
}

void registerGalvoConfigReaders()
{
    registerGalvoConfigReader(QStringLiteral("JCZFiber"), [] {
        return std::make_unique<GalvoConfigImportReader>(GalvoConfigImport::Form::Ezcad);
    });
    registerGalvoConfigReader(QStringLiteral("TARVOFiber"), [] {
        return std::make_unique<GalvoConfigImportReader>(GalvoConfigImport::Form::TarvoDesk);
    });
}
