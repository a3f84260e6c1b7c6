/*
 * Turns the hardware word of a board into a family number, and that number into the text to
 * announce and the name to store. The family number ties the tables together: it is the result in
 * kHardwareWords, the position in kFamilies and the modelIndex of each model choice. A new family
 * therefore needs its row in kFamilies at the matching position, and kRuidaModelCount raised with
 * it. The lookups keep no state; the sorted list of choices is built on first use.
 */
#include "laser/dsp/RuidaModels.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// Several words may name one family: 0x6300 and 0x6302 both give 3.
struct HardwareWord
{
    uint16_t word;
    int model;
};

// The size must match the rows. Spare entries would be {0, 0}, and word 0 would then name family
// 0.
constexpr std::array<HardwareWord, 24> kHardwareWords = {{
    {0x2200, 0},  {0x3200, 1},  {0xF239, 1},  {0x0DC6, 2},  {0x6300, 3},
    {0x6302, 3},  {0x630A, 4},  {0x6500, 5},  {0x6517, 6},  {0x6528, 7},
    {0x6510, 8},  {0x6511, 8},  {0x6530, 9},  {0x6533, 9},  {0x6514, 10},
    {0x6710, 11}, {0x7000, 12}, {0x7210, 13}, {0x7240, 14}, {0x7910, 15},
    {0x7E10, 16}, {0x7710, 17}, {0x7205, 18}, {0x9010, 19},
}};

// message is only marked for translation here and translated when ruidaModelMessage returns it;
// name is used as it stands. Neither may be null, since ruidaModelMessage looks at the first
// character of message without a null test.
struct Family
{
    const char *message;
    const char *name;
};

// Indexed by family number.
const std::array<Family, kRuidaModelCount> kFamilies = {{
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDLC220"), "RDLC220"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDLC320"), "RDLC320-A"},
    {"", "unrecognized"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6332G"), "6332G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6332M"), "6332M"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC644XG"), "644XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found Pelorix Laser RDC644XG-LY"), "644XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found Pelorix Laser RDC644XG-LY-1Gb"), "644XG1G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC644XS"), "644XS"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDV644XG"), "644XG-V"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found R5-DSP (RDC644XG)"), "R5-DSP"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC658XG"), "658XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC5121"), "RDC5121"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445G"), "6445G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6640_Y-Cloud"), "6640_Y-Cloud"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445S"), "6445S"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445H"), "6445H"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found KT332N"), "KT332N"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445G-AEON"), "6445G-AEON"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC8445S"), "8445S"},
}};

constexpr int kDefaultFamily = 5;
constexpr int kRdlc220 = 0;
constexpr uint8_t kVoccellKey = 0x22;
const char *const kVoccellMessage = QT_TRANSLATE_NOOP("RuidaProtocol",
                                                      "Found Voccell DLS (RDLC220)");

} // namespace

// model is written either way, so only the return value tells a listed board from the fallback:
// 0x6500 gives 5 and true, 0x1234 gives 5 and false.
bool ruidaModelOfHardwareWord(uint16_t word, int &model)
{
    for (const HardwareWord &entry : kHardwareWords) {
        if (entry.word == word) {
            model = entry.model;
            return true;
        }
    }
    model = kDefaultFamily;
    return false;
}

QString ruidaModelMessage(int model, uint8_t keyByte)
{
    // The range test must come first, as it guards the index. Family 2 has an empty message and so
    // announces nothing, while ruidaModelName still returns "unrecognized" for it.
    if (model < 0 || model >= kRuidaModelCount || !*kFamilies[size_t(model)].message)
        return QString();
    const char *text = model == kRdlc220 && keyByte == kVoccellKey
                           ? kVoccellMessage
                           : kFamilies[size_t(model)].message;
    return QCoreApplication::translate("RuidaProtocol", text);
}

QString ruidaModelName(int model)
{
    if (model < 0 || model >= kRuidaModelCount)
        return QString();
    return QString::fromLatin1(kFamilies[size_t(model)].name);
}

const QList<RuidaModelInfo> &ruidaModelTable()
{
    static const QList<RuidaModelInfo> table = [] {
        // A family does not identify one row: RDC6332G and RDV6332G are both family 3 and differ
        // in their key byte. Families 9 and 11 have no row at all.
        QList<RuidaModelInfo> list = {
            {QStringLiteral("Auto"), 5, 0x88},
            {QStringLiteral("RDC6442G"), 5, 0x88},
            {QStringLiteral("RDC6442S"), 8, 0x88},
            {QStringLiteral("RDC6442G-LY"), 6, 0x88},
            {QStringLiteral("RDC6442G-LY-1G"), 7, 0x88},
            {QStringLiteral("RDC6332G"), 3, 0x11},
            {QStringLiteral("RDV6332G"), 3, 0x10},
            {QStringLiteral("RDV6332M"), 4, 0x88},
            {QStringLiteral("RDLC220"), 0, 0x22},
            {QStringLiteral("RDLC320"), 1, 0x88},
            {QStringLiteral("RDLC420"), 2, 0x38},
            {QStringLiteral("R5-DSP"), 10, 0x13},
            {QStringLiteral("RDC5121"), 12, 0x88},
            {QStringLiteral("KT332N"), 17, 0x88},
            {QStringLiteral("RDC6445G"), 13, 0x88},
            {QStringLiteral("RDC6640_Y-Cloud"), 14, 0x88},
            {QStringLiteral("RDC6445S"), 15, 0x88},
            {QStringLiteral("RDC6445H"), 16, 0x88},
            {QStringLiteral("RDC6445G-AHHS"), 18, 0x88},
            {QStringLiteral("RDC8445S"), 19, 0x88},
        };
        // Ordered by name, byte for byte.
        std::sort(list.begin(), list.end(), [](const RuidaModelInfo &a, const RuidaModelInfo &b) {
            // Sorting makes a row's position unrelated to its family number. '5' comes before 'D',
            // so R5-DSP stands ahead of the RDC names, and RDC6442G ahead of RDC6442G-LY.
            return a.name.toLatin1() < b.name.toLatin1();
        });
        return list;
    }();
    return table;
}
