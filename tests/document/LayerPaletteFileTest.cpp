/*
 * Checks how a folder's palette.json recolours the layer slots, and how a palette reaches the
 * layers. The first test writes a file per case, compares readLayerPalette with the built-in
 * colours plus the case's changes, and lets jq, where installed, judge separately whether the
 * array is usable. The second builds the global layer lists from a changed palette and rebuilds
 * the default ones at its end.
 */
#include "document/LayerPaletteFile.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Builds a JSON array of count copies of one string; a comma goes before each but the first, so
// strings(2, "123456") gives ["123456","123456"].
QByteArray strings(int count, const char *hex)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? ",\"" : "\"") + QByteArray(hex) + '"';
    return out + "]";
}

// Whether jq takes the file as a whole palette: an array of at most 32 values.
std::optional<bool> jqTakesWhole(const QString &path)
{
    const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
    if (jq.isEmpty())
        return std::nullopt;
    QProcess p;
    // With -e jq exits non-zero when the result is false or the input does not parse, so an
    // object, 33 entries and plain text all come back as false.
    p.start(jq, {QStringLiteral("-e"), QStringLiteral("type==\"array\" and length<=32"), path});
    if (!p.waitForFinished(10000))
        return std::nullopt;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(LayerPaletteFileTest, EachFileGivesTheThirtyTwoColoursOfItsRules)
{
    struct Case
    {
        const char *label;
        std::optional<QByteArray> content; // nullopt: no file
        // Slots recoloured; every other slot keeps its built-in colour.
        std::vector<std::pair<int, uint32_t>> changed;
        // An empty array counts as taken although it changes no slot.
        bool takenWhole; // the file's entries are used at all
    };
    std::vector<std::pair<int, uint32_t>> all32;
    for (int i = 0; i < 32; ++i)
        all32.emplace_back(i, 0x123456u);
    // An entry's index is its slot even after unusable entries, so the green third entry lands in
    // slot 2. In an eight-digit entry the first two digits go: 80ff8000 becomes ff8000.
    const Case cases[] = {
        {"one red entry", QByteArray(R"(["ff0000"])"), {{0, 0xFF0000u}}, true},
        {"32 strings", strings(32, "123456"), all32, true},
        {"33 strings", strings(33, "123456"), {}, false},
        {"an empty array", QByteArray("[]"), {}, true},
        {"an object", QByteArray("{}"), {}, false},
        {"a number, a non-hex string and a green entry", QByteArray(R"([1, "zz", "00ff00"])"),
         {{2, 0x00FF00u}}, true},
        {"an alpha digit pair is dropped", QByteArray(R"(["80ff8000"])"), {{0, 0xFF8000u}}, true},
        {"not JSON", QByteArray("ff0000, 00ff00"), {}, false},
        {"no file", std::nullopt, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder per case keeps an earlier file from turning up in the "no file" case.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.path() + QStringLiteral("/palette.json");
        if (c.content) {
            // f closes, and so flushes, at the end of this block, before readLayerPalette and jq
            // open the file.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }

        LayerPalette expected = defaultLayerPalette();
        for (auto [slot, rgb] : c.changed)
            expected[size_t(slot)] = rgb;
        const LayerPalette got = readLayerPalette(folder.path());
        for (int i = 0; i < kLayerSlotCount; ++i)
            EXPECT_EQ(got[size_t(i)], expected[size_t(i)]) << "slot " << i;

        if (c.content) {
            const std::optional<bool> jq = jqTakesWhole(path);
            if (!jq)
                GTEST_LOG_(INFO) << "jq is not installed; its check is skipped";
            else
                EXPECT_EQ(*jq, c.takenWhole);
        }
    }
}

TEST(LayerPaletteFileTest, TheLayersTakeTheColoursTheyAreBuiltWith)
{
    LayerPalette palette = defaultLayerPalette();
    palette[0] = 0xFF0000u;
    palette[31] = 0x010203u;
    buildDefaultCutLayers(palette);
    EXPECT_EQ(layerSlot(0)->color, QColor(0xFF, 0, 0));
    // 0xFF0000u has a zero top byte, yet the layer's colour must be opaque.
    EXPECT_EQ(layerSlot(0)->color.alpha(), 255);
    EXPECT_EQ(layerSlot(31)->color, QColor(1, 2, 3));
    EXPECT_EQ(layerSlot(1)->color, QColor(0, 0, 0xFF));
    EXPECT_EQ(cutSettingAt(0, false)->paletteEntry->color, QColor(0xFF, 0, 0));
    EXPECT_EQ(appGlobals.layerSlots.at(0).color, QColor(0xFF, 0, 0));

    // The layer lists are global, so the built-in palette goes back for later tests.
    buildDefaultCutLayers();
    EXPECT_EQ(layerSlot(0)->color, QColor(0, 0, 0));
}

} // namespace
