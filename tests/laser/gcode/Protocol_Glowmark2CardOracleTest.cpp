// The calibration files the Glowmark drivers write to the card, judged by Python's json module:
// each file equals json.dumps(json.loads(file), indent=4, sort_keys=True) plus a line end, and
// every number in it is the device's float widened to double.
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include "support/GlowmarkRig.h"
#include "support/Oracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::GlowmarkRig;

namespace {

// Python reads the file's text and writes it out again, so indentation, key order or number
// spelling that differs from Python's own shows up as a byte difference. json.dumps ends without a
// line end, so the script adds the one that the driver's files carry.
const QByteArray kPythonForm = R"(import json, sys
text = sys.stdin.read()
sys.stdout.write(json.dumps(json.loads(text), indent=4, sort_keys=True) + "\n")
)";

// The fatal checks and the skip return from this helper only. A caller goes on with its own checks
// afterwards, so those must not rely on Python having run.
void expectPythonForm(const QByteArray &file)
{
    ASSERT_FALSE(file.isEmpty());
    const testsupport::ToolResult python = testsupport::runPython(kPythonForm, file);
    if (!python.started)
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    EXPECT_EQ(file, python.out);
}

// QJsonArray has no float element, and widening is exact: 0.12f is held as 0.11999999731779099,
// not as 0.12.
QJsonArray widened(std::initializer_list<float> values)
{
    QJsonArray array;
    for (const float v : values)
        array.append(double(v));
    return array;
}

} // namespace

TEST(GlowmarkCardOracle, FocusFileHasPythonsIndentedForm)
{
    // The values cover a fraction with no exact binary form, exact ones, a negative whole number,
    // and 1e-7f, which Python spells with an exponent.
    for (const float value : {0.1f, 1.25f, -3.0f, 1e-7f, 123.456f}) {
        SCOPED_TRACE(value);
        GlowmarkRig rig(new Protocol_Glowmark2);
        rig.driver->cardWriteSettleMs = 100;
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.driver->writeFocusData(value));
        const QByteArray file = rig.peer.card().value("/sd/focusdata.txt");
        expectPythonForm(file);
        EXPECT_EQ(QJsonDocument::fromJson(file).object().value("CalibrationZOffset").toDouble(), double(value));
    }
}

TEST(GlowmarkCardOracle, LensFileHasPythonsIndentedForm)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    rig.driver->cardWriteSettleMs = 100;
    ASSERT_TRUE(rig.start());
    // A reference, so each insert below lands in the device that the driver reads when it writes
    // the lens data.
    QJsonObject &settings = rig.device.Settings;
    settings.insert("isHeadCamera", false);
    settings.insert("cameraIsFisheye", true);
    settings.insert("cameraHeadZStart", double(12.7f));
    settings.insert("mapScale", double(0.33f));
    settings.insert("cameraResolutionX", 1920.0);
    settings.insert("cameraMatrix", widened({1.1f, 0.0f, 320.5f, 0.0f, 1.1f, 240.25f, 0.0f, 0.0f, 1.0f}));
    settings.insert("distortionMatrix", widened({-0.3f, 0.12f, 1e-4f, -2e-5f}));
    settings.insert("backgroundAdjust", widened({0.9f, 1.0f, 1.05f, 0.0f}));
    ASSERT_TRUE(rig.driver->writeLensData());
    const QByteArray file = rig.peer.card().value("/system/lensdata.txt");
    expectPythonForm(file);
    const QJsonObject written = QJsonDocument::fromJson(file).object();
    // The device's other settings (the driver's forced Z keys) stay off the card.
    QJsonObject lensSettings;
    for (const QString &key : Protocol_Glowmark2::lensDataKeys()) {
        if (settings.contains(key))
            lensSettings.insert(key, settings.value(key));
    }
    // The eight keys inserted above must all be found, otherwise two equally incomplete objects
    // could pass the comparison that follows.
    EXPECT_EQ(lensSettings.size(), 8);
    EXPECT_EQ(written, lensSettings);
}
