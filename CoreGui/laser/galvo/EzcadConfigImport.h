#pragma once
// The import of an EZCad device configuration ("markcfg" files) into a "JCZFiber" device.

#include "laser/galvo/GalvoConfigImport.h"

class EzcadConfigImport : public GalvoConfigImport
{
public:
    explicit EzcadConfigImport(const QString &configPath)
        : GalvoConfigImport(Form::Ezcad, configPath)
    {
    }
};
