#pragma once
// The new-device wizard's reader of EZCad and TarvoDesk configurations: one import per
// loaded file, read, its correction file copied and its summary made at load. Owned by the
// wizard for one import.

#include "laser/GalvoConfigReader.h"
#include "laser/galvo/GalvoConfigImport.h"

#include <memory>

class GalvoConfigImportReader : public GalvoConfigReader
{
public:
    explicit GalvoConfigImportReader(GalvoConfigImport::Form form);

    void load(const QString &path) override;
    bool accepted() const override;
    QStringList problems() const override;
    QString summaryHtml() const override;
    void apply(DeviceProfile &answers) const override;

private:
    GalvoConfigImport::Form form;
    std::unique_ptr<GalvoConfigImport> import;
    bool read = false;
    QString summary;
};

// Registers the EZCad reader for "JCZFiber" and the TarvoDesk reader for "TARVOFiber".
void registerGalvoConfigReaders();
