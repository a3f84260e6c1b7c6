#pragma once
// The import of a TarvoDesk device configuration (".cfg" files) into a "TARVOFiber" device.

#include "laser/galvo/GalvoConfigImport.h"

class TarvoDeskConfigImport : public GalvoConfigImport
{
public:
    explicit TarvoDeskConfigImport(const QString &configPath)
        : GalvoConfigImport(Form::TarvoDesk, configPath)
    {
    }
};
