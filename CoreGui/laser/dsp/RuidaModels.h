#pragma once
// The Ruida controller families: which family a board's hardware word names, what the driver
// announces and stores for it, and the fixed list of model choices. Plain data and functions,
// built once and never changed.

#include <QList>
#include <QString>

#include <cstdint>

inline constexpr int kRuidaModelCount = 20;

// The family of a hardware word (the upper 16 bits of register 0x057E); false for a word no
// family lists, which counts as the default family 5.
bool ruidaModelOfHardwareWord(uint16_t word, int &model);
// What Initialize announces for a family, translated ("RuidaProtocol"); the RDLC220 under key
// 0x22 is the Voccell machine. Empty for family 2 and for an index out of range.
QString ruidaModelMessage(int model, uint8_t keyByte);
// The model name stored for a family; empty out of range.
QString ruidaModelName(int model);

struct RuidaModelInfo
{
    QString name;
    int modelIndex = 5;
    uint8_t keyByte = 0x88;
};
// The model choices ordered by name.
const QList<RuidaModelInfo> &ruidaModelTable();
