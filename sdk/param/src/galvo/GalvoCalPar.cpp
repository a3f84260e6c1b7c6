#include "param/galvo/GalvoCalPar.h"

#include <numbers>

CalData::CalData() = default;
CalData::CalData(const CalData &other) = default;
CalData &CalData::operator=(const CalData &other) = default;
CalData &CalData::operator=(CalData &&other) noexcept = default;

CalDataPt9::CalDataPt9()
{
    values[2] = 1.0;
    values[7] = 1.0;
    for (int i = 10; i < 14; ++i)
        values[i] = 50.0;
    for (int i = 16; i < 22; ++i)
        values[i] = 1.0;
    values[28] = std::numbers::pi / 2.0;
}
CalDataPt9::CalDataPt9(const CalDataPt9 &other) = default;
CalDataPt9 &CalDataPt9::operator=(const CalDataPt9 &other) = default;
CalDataPt9 &CalDataPt9::operator=(CalDataPt9 &&other) noexcept = default;

StackData::StackData() = default;
StackData::StackData(const StackData &other) = default;
StackData::StackData(StackData &&other) noexcept = default;
StackData &StackData::operator=(const StackData &other) = default;
StackData &StackData::operator=(StackData &&other) noexcept = default;
StackData::~StackData() = default;

GalvoCalPar::GalvoCalPar() = default;
GalvoCalPar::GalvoCalPar(const GalvoCalPar &other) = default;
GalvoCalPar::GalvoCalPar(GalvoCalPar &&other) noexcept = default;
GalvoCalPar &GalvoCalPar::operator=(const GalvoCalPar &other) = default;
GalvoCalPar &GalvoCalPar::operator=(GalvoCalPar &&other) noexcept = default;
GalvoCalPar::~GalvoCalPar() = default;
