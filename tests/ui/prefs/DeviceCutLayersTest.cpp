// A device's default and stored layers against the global layer lists: what is reset, what is
// copied by palette index, what stays, and which events follow. The layers are changed in
// place, so the settings shapes point at stay the same objects.
#include "ui/prefs/DeviceCutLayers.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "support/LaserEventRecorder.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::LaserEventRecorder;

// Builds a layer the way a device holds one, tied to its slot through the palette entry. The image
// flag changes just the type of the main sub-layer, so the caller must also append the result to
// the matching image list.
std::unique_ptr<CutSetting> storedLayer(int slot, const QString& name, int repeat, bool image = false)
{
    auto layer = std::make_unique<CutSetting>();
    layer->setPaletteEntry(layerSlot(slot));
    layer->name = name;
    layer->globalRepeat = repeat;
    if (image)
        layer->mainSubLayer().type = CutType::Image;
    return layer;
}

// Empties the recorder and drops each event's argument. A second call in the same test therefore
// sees just what was sent since the first, which
// OnlyAFiberDeviceStoresLayersAndOnlyWithDefaultsOff depends on.
std::vector<int> eventTypes(LaserEventRecorder& recorder)
{
    std::vector<int> types;
    for (const auto& [type, arg] : recorder.take())
        types.push_back(type);
    return types;
}

// The functions under test take their device and preferences from appGlobals, so the fixture lends
// it pointers to its own members. SetUp leaves the device unset; a test that needs one sets it
// once its preparation is done.
class DeviceCutLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = folder.path();
        buildDefaultCutLayers();
        appGlobals.prefs = &prefs;
        // Every layer edited, so a reset and a copy both show.
        for (CutSetting* layer : cutLayerList(false) + cutLayerList(true)) {
            // Neither value is one a reset gives: slot 4 goes back to C04 with a repeat of 1, so
            // edited and 9 prove that a layer was left alone.
            layer->name = QStringLiteral("edited");
            layer->globalRepeat = 9;
        }
        device.Name = QStringLiteral("GRBL");
        // These lists hold pointers, so comparing them later checks that the same objects sit in
        // the same order, whatever their contents are by then.
        before = cutLayerList(false);
        beforeImages = cutLayerList(true);
    }
    void TearDown() override
    {
        // The globals point into this fixture, whose members are destroyed after TearDown, so they
        // are cleared first.
        appGlobals.device = nullptr;
        appGlobals.prefs = nullptr;
        appGlobals.settingsFolder = savedFolder;
    }

    // Finds a layer by palette index and not by its place in the list. Layers without a palette
    // entry are passed over and an unknown slot gives null, so check a slot that may be absent
    // before using the result.
    CutSetting* colour(int slot) const
    {
        for (CutSetting* layer : cutLayerList(false))
            if (layer->paletteEntry && layer->paletteEntry->index == slot)
                return layer;
        return nullptr;
    }
    CutSetting* image(int slot) const
    {
        for (CutSetting* layer : cutLayerList(true))
            if (layer->paletteEntry && layer->paletteEntry->index == slot)
                return layer;
        return nullptr;
    }

    QTemporaryDir folder;
    QString savedFolder;
    AppPrefs prefs;
    DeviceDefinition device;
    LaserEventRecorder recorder;
    QList<CutSetting*> before;
    QList<CutSetting*> beforeImages;
};

TEST_F(DeviceCutLayersTest, DefaultsOnWithoutDefaultLayersResetsEveryColourAndImageLayer)
{
    prefs.LoadDefaultCutLayers = true;
    appGlobals.device = &device;
    loadDefaultCutLayers();

    EXPECT_EQ(cutLayerList(false), before) << "layers were swapped for other objects";
    for (int slot = 0; slot < kColourLayerCount; ++slot) {
        SCOPED_TRACE(slot);
        // Two digits padded with zero: slot 3 gives C03 and slot 12 gives C12.
        const QString name = QStringLiteral("C%1").arg(slot, 2, 10, QLatin1Char('0'));
        ASSERT_NE(colour(slot), nullptr);
        EXPECT_EQ(colour(slot)->name, name);
        EXPECT_EQ(colour(slot)->globalRepeat, 1);
        EXPECT_FALSE(colour(slot)->isImage());
        ASSERT_NE(image(slot), nullptr);
        EXPECT_EQ(image(slot)->name, name);
        EXPECT_EQ(image(slot)->globalRepeat, 1);
        EXPECT_TRUE(image(slot)->isImage());
    }
    for (int slot = kFirstToolSlot; slot < kLayerSlotCount; ++slot) {
        ASSERT_NE(colour(slot), nullptr);
        EXPECT_EQ(colour(slot)->name, "edited") << "tool layer " << slot << " was reset";
        EXPECT_TRUE(colour(slot)->isToolLayer());
    }
    EXPECT_EQ(eventTypes(recorder), std::vector<int>{int(LaserEventType::CutListChanged)});
}

TEST_F(DeviceCutLayersTest, DefaultsOnCopiesADevicesDefaultLayerByPaletteIndex)
{
    prefs.LoadDefaultCutLayers = true;
    device.defaultCutList.append(storedLayer(3, "Engrave", 4));
    // Slot 30 belongs to a tool layer, so this default must be ignored although it sits in the
    // same list as the one for slot 3.
    device.defaultCutList.append(storedLayer(30, "ToolDefault", 5));
    device.defaultImageCutList.append(storedLayer(7, "Photo", 2, true));
    appGlobals.device = &device;
    loadDefaultCutLayers();

    EXPECT_EQ(colour(3)->name, "Engrave");
    EXPECT_EQ(colour(3)->globalRepeat, 4);
    EXPECT_EQ(colour(3)->paletteEntry, layerSlot(3));
    EXPECT_EQ(colour(4)->name, "C04");
    EXPECT_EQ(colour(30)->name, "edited") << "a default never reaches a tool layer";
    EXPECT_EQ(image(7)->name, "Photo");
    EXPECT_EQ(image(7)->globalRepeat, 2);
    EXPECT_EQ(image(8)->name, "C08");
    EXPECT_EQ(cutLayerList(true), beforeImages);
}

TEST_F(DeviceCutLayersTest, WithoutADeviceNothingChangesAndNothingIsSent)
{
    for (bool defaultsOn : {true, false}) {
        prefs.LoadDefaultCutLayers = defaultsOn;
        loadDefaultCutLayers();
        // With defaults off, true makes this call send SettingsChanged once a device is set; here
        // the missing device keeps it silent.
        saveDeviceCutLayers(true);
        EXPECT_EQ(colour(0)->name, "edited");
        EXPECT_TRUE(eventTypes(recorder).empty()) << defaultsOn;
    }
}

TEST_F(DeviceCutLayersTest, DefaultsOffOnAGantryDeviceGoesBackToTheSavedPreferences)
{
    prefs.LoadDefaultCutLayers = false;
    colour(5)->name = QStringLiteral("Saved");
    // The file takes in the layers as they are now: slot 5 as Saved, everything else as edited
    // with a repeat of 9. The names given afterwards exist just in memory and have to be lost.
    ASSERT_TRUE(prefs.writeFile(folder.filePath("prefs.ini")));
    colour(5)->name = QStringLiteral("Unsaved");
    image(5)->name = QStringLiteral("Unsaved");
    appGlobals.device = &device;
    loadDefaultCutLayers();

    EXPECT_EQ(colour(5)->name, "Saved");
    EXPECT_EQ(image(5)->name, "edited");
    EXPECT_EQ(colour(6)->globalRepeat, 9);
    EXPECT_EQ(cutLayerList(false), before);
    EXPECT_EQ(eventTypes(recorder), std::vector<int>{int(LaserEventType::CutListChanged)});
}

TEST_F(DeviceCutLayersTest, AFiberDeviceBringsBackItsOwnLayersToolLayersIncluded)
{
    prefs.LoadDefaultCutLayers = false;
    device.Name = QStringLiteral("JCZFiber");
    device.cutList.append(storedLayer(2, "Fiber2", 3));
    device.cutList.append(storedLayer(31, "FiberTool", 6));
    device.imageCutList.append(storedLayer(1, "FiberPhoto", 2, true));
    appGlobals.device = &device;
    restoreCutLayers();

    EXPECT_EQ(colour(2)->name, "Fiber2");
    EXPECT_EQ(colour(31)->name, "FiberTool");
    EXPECT_EQ(image(1)->name, "FiberPhoto");
    EXPECT_EQ(colour(4)->name, "edited") << "a layer without a stored counterpart stays";
    EXPECT_EQ(colour(4)->globalRepeat, 9);
    EXPECT_EQ(eventTypes(recorder), std::vector<int>{int(LaserEventType::CutListChanged)});
}

TEST_F(DeviceCutLayersTest, OnlyAFiberDeviceStoresLayersAndOnlyWithDefaultsOff)
{
    appGlobals.device = &device;
    prefs.LoadDefaultCutLayers = false;
    // True asks for the SettingsChanged event, which comes even though a gantry device stores
    // nothing; the call with false below stores layers in silence.
    saveDeviceCutLayers(true);
    EXPECT_TRUE(device.cutList.isEmpty());
    EXPECT_EQ(eventTypes(recorder), std::vector<int>{int(LaserEventType::SettingsChanged)});

    // The name turns the same object from a gantry device into a fiber one; nothing else about the
    // device is changed.
    device.Name = QStringLiteral("JCZFiber");
    saveDeviceCutLayers(false);
    EXPECT_EQ(device.cutList.size(), cutLayerList(false).size());
    EXPECT_EQ(device.imageCutList.size(), cutLayerList(true).size());
    EXPECT_NE(device.cutList.at(0), cutLayerList(false).at(0)) << "the device must hold copies";
    EXPECT_EQ(device.cutList.at(0)->name, "edited");
    EXPECT_TRUE(eventTypes(recorder).empty());

    prefs.LoadDefaultCutLayers = true;
    // Emptied so that layers kept by the earlier save cannot pass for the work of the next call.
    device.cutList.clear();
    saveDeviceCutLayers(true);
    EXPECT_TRUE(device.cutList.isEmpty());
    EXPECT_TRUE(eventTypes(recorder).empty());
}

} // namespace
