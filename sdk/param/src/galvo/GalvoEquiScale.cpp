#include "param/galvo/GalvoEquiScale.h"

#include "WholeVector.h"

#include "param/SeriSteps.h"

#include <utility>

GalvoEquiScale::GalvoEquiScale() = default;
GalvoEquiScale::GalvoEquiScale(const GalvoEquiScale &other) = default;
GalvoEquiScale::GalvoEquiScale(GalvoEquiScale &&other) noexcept = default;
GalvoEquiScale &GalvoEquiScale::operator=(const GalvoEquiScale &other) = default;
GalvoEquiScale &GalvoEquiScale::operator=(GalvoEquiScale &&other) noexcept = default;
GalvoEquiScale::~GalvoEquiScale() = default;

SdkError GalvoEquiScale::load(const SeriObject &obj)
{
    SeriLoadSteps steps(obj);
    steps.value("bEquiScaleCor", bEquiScaleCor).value("equiCorNum", equiCorNum);
    for (auto [key, table] : {std::pair{"setValX", &setValX}, {"actualValX", &actualValX}, {"setValY", &setValY},
                              {"actualValY", &actualValY}, {"fsrX", &fsrX}, {"fsrY", &fsrY}})
        steps.run([&obj, key = key, table = table] { return seri::loadWholeVector(obj, key, *table); });
    return steps.result();
}

SdkError GalvoEquiScale::save(SeriObject &obj) const
{
    SeriSaveSteps steps(obj);
    steps.value("bEquiScaleCor", bEquiScaleCor).value("equiCorNum", equiCorNum);
    for (auto [key, table] : {std::pair{"setValX", &setValX}, {"actualValX", &actualValX}, {"setValY", &setValY},
                              {"actualValY", &actualValY}, {"fsrX", &fsrX}, {"fsrY", &fsrY}})
        steps.run([&obj, key = key, table = table] { return seri::saveWholeVector(obj, key, *table); });
    return steps.result();
}
