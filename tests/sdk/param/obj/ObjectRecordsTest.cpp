#include "param/ArrayParam.h"
#include "param/DefaultParamMgr.h"
#include "param/FillParam.h"
#include "param/Param.h"
#include "param/SeriArray.h"

#include "support/CapturingLogService.h"
#include "support/CountingErrorHandler.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

template <typename Record>
std::string saved(const Record &record)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(record.save(obj), SdkError::Success);
    return obj.stringfy();
}

FillLayerParam enabledLayer(std::uint8_t type)
{
    FillLayerParam layer;
    layer.enabled = true;
    layer.fillType = type;
    return layer;
}

struct EqualityRow
{
    const char *name;
    std::function<bool()> same;
    bool expected;
};

TEST(ObjectRecords, SameEffect)
{
    const auto circular = [](auto change) {
        return [change] {
            CircularArrayParam a, b;
            change(b);
            return a == b;
        };
    };
    const auto array = [](auto change) {
        return [change] {
            ArrayParam a, b;
            change(a, b);
            return a.isSameEffect(b);
        };
    };
    const auto layers = [](std::uint8_t type, auto change) {
        return [type, change] {
            FillLayerParam a = enabledLayer(type), b = enabledLayer(type);
            change(b);
            return a.isSameEffect(b);
        };
    };
    const EqualityRow rows[] = {
        {"radii 1e-9 apart", circular([](CircularArrayParam &b) { b.radius += 1e-9; }), false},
        {"start angles 0.00005 apart", circular([](CircularArrayParam &b) { b.startAngle += 0.00005; }), true},
        {"start angles 0.0001 apart",
         [] {
             CircularArrayParam a, b;
             a.startAngle = 0.0;
             b.startAngle = 0.0001;
             return a == b;
         },
         false},
        {"anchor within 0.0001",
         [] {
             AnchorPoint a, b;
             b.point.x = 0.00009;
             return a == b;
         },
         true},
        {"rect distance 0.0001 apart",
         [] {
             RectArrayParam a, b;
             a.colDistIncrease = 0.0;
             b.colDistIncrease = 0.0001;
             return a == b;
         },
         false},
        {"disabled arrays of any layout", array([](ArrayParam &, ArrayParam &b) {
             b.type = ArrayParam::Type::Circular;
             b.rect.rowCount = 9;
         }),
         true},
        {"enabled type 2, all equal", array([](ArrayParam &a, ArrayParam &b) {
             a.enabled = b.enabled = true;
             a.type = b.type = static_cast<ArrayParam::Type>(2);
         }),
         false},
        {"enabled rect, other circular and disableSeriChange", array([](ArrayParam &a, ArrayParam &b) {
             a.enabled = b.enabled = true;
             b.disableSeriChange = true;
             b.circular.count = 12;
         }),
         true},
        {"enabled rect, flags differ", array([](ArrayParam &a, ArrayParam &b) {
             a.enabled = b.enabled = true;
             b.rect.flags.detail.serpentine = 1;
         }),
         false},
        {"type 7, other fields differ", layers(7, [](FillLayerParam &b) {
             b.fillAngle = 45;
             b.fillSpace = 2;
             b.startOffset = 1;
             b.endOffset = 1;
         }),
         true},
        {"type 7, 361 rays", layers(7, [](FillLayerParam &b) { b.rayLineCount = 361; }), false},
        {"type 2 evenly, start offset", layers(2, [](FillLayerParam &b) {
             b.enableFillEvenly = true;
             b.startOffset = 3;
         }),
         false},
        {"type 2, start offsets 0.00005 apart", layers(2, [](FillLayerParam &b) { b.startOffset = 0.00005; }), true},
        {"type 2, start offsets 0.0001 apart", layers(2, [](FillLayerParam &b) { b.startOffset = 0.0001; }), false},
        {"type 5, space 1e-10 apart", layers(5, [](FillLayerParam &b) { b.fillSpace = 1.0000000001; }), false},
        {"type 5, angle differs", layers(5, [](FillLayerParam &b) { b.fillAngle = 30; }), true},
        {"type 5, pen differs", layers(5, [](FillLayerParam &b) { b.penID = 3; }), false},
        {"type 0, identical", layers(0, [](FillLayerParam &) {}), false},
        {"type 9, identical", layers(9, [](FillLayerParam &) {}), false},
        {"fills all disabled, edges differ",
         [] {
             FillParam a, b;
             b.enableEdge = true;
             b.layer[1].fillType = 7;
             return a.isSameEffect(b);
         },
         true},
        {"fills enabled, edges differ",
         [] {
             FillParam a, b;
             a.layer[0].enabled = b.layer[0].enabled = true;
             b.simplify = true;
             return a.isSameEffect(b);
         },
         false},
    };
    for (const EqualityRow &row : rows)
        EXPECT_EQ(row.same(), row.expected) << row.name;
}

// The "type 2 evenly" row above differs from the evenly-spread case: here both layers spread.
TEST(ObjectRecords, EvenlySpreadLayersIgnoreTheOffsets)
{
    FillLayerParam a = enabledLayer(2), b = enabledLayer(2);
    a.enableFillEvenly = b.enableFillEvenly = true;
    b.startOffset = 3;
    EXPECT_TRUE(a.isSameEffect(b));
}

TEST(ObjectRecords, FillReachAndSwitches)
{
    FillParam fill;
    double range = -1;
    EXPECT_TRUE(fill.fillAffectOnShapeRange(range));
    EXPECT_EQ(range, 0.0);
    fill.layer[0].enabled = true;
    fill.layer[0].outlineOffset = -0.2;
    fill.layer[1].enabled = true;
    fill.layer[1].outlineOffset = -0.5;
    fill.layer[2].outlineOffset = -3.0;
    EXPECT_TRUE(fill.fillAffectOnShapeRange(range));
    EXPECT_EQ(range, 0.5);
    fill.layer[1].outlineOffset = 0.7;
    fill.fillAffectOnShapeRange(range);
    EXPECT_EQ(range, 0.2);
    EXPECT_EQ(fill.enabledFillLayerCount(), 2u);
    EXPECT_EQ(fill.validate(), SdkError::Success);

    FillParam onlyLast;
    onlyLast.layer[2].enabled = true;
    EXPECT_TRUE(onlyLast.disableFill());
    EXPECT_FALSE(onlyLast.disableFill());
    EXPECT_FALSE(onlyLast.isFillEnabled());
}

TEST(ObjectRecords, LoadAndSaveKeepTheirOrder)
{
    ArrayParam array;
    array.type = ArrayParam::Type::Circular;
    EXPECT_EQ(saved(array), R"({"enabled":false,"type":1,"disableSeriChange":false,)"
                            R"("rect":{"flags":0,"rowCount":2,"colCount":2,"rowDistIncrease":1E1,"colDistIncrease":1E1},)"
                            R"("circular":{"count":1,"radius":1E1,"clockwise":false,"startAngle":9E1,"angleIncrease":3E1}})");
    EXPECT_EQ(saved(AnchorPoint()), R"({"type":4,"point":{"x":0E0,"y":0E0}})");

    FillParam fill;
    fill.layer[2].penID = 9;
    const std::string text = saved(fill);
    EXPECT_EQ(text.substr(0, 10), R"({"layer":[)");
    EXPECT_NE(text.find(R"("clipType":4},{)"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(R"(}],"enableEdge":false,"edgeFirst":false,"simplify":false})")) << text;

    // One entry changes layer 0 only; a fourth entry is ignored.
    FillParam back;
    back.layer[1].penID = 5;
    ASSERT_EQ(back.load(parsed(R"({"layer":[)" + saved(enabledLayer(6)) + R"(],"enableEdge":true,"edgeFirst":false,"simplify":true})")),
              SdkError::Success);
    EXPECT_TRUE(back.layer[0].enabled);
    EXPECT_EQ(back.layer[0].fillType, 6);
    EXPECT_EQ(back.layer[1].penID, 5);
    EXPECT_TRUE(back.enableEdge && back.simplify);
    const std::string four = saved(fill);
    SeriObject extended = parsed(four);
    SeriArray layers(utils::JsonLoad::instance);
    ASSERT_EQ(extended.getSeriArray("layer", layers), SdkError::Success);
    SeriObject fourth(utils::JsonSave::instance);
    ASSERT_EQ(enabledLayer(8).save(fourth), SdkError::Success);
    ASSERT_EQ(layers.addSeriObject(std::move(fourth)), SdkError::Success);
    FillParam loaded;
    ASSERT_EQ(loaded.load(extended), SdkError::Success);
    EXPECT_EQ(loaded.layer[2].penID, 9);
    EXPECT_EQ(saved(loaded), four);
}

// The defaults of a record come from the document under its type name, read under the error
// handler's rules; before start-up the built-in values stay.
TEST(ObjectRecords, DefaultsByTypeName)
{
    sdktest::LogCaptureScope capture;
    const std::string builtIn = saved(RectArrayParam());
    ASSERT_EQ(capture.service->lines.size(), 1u);
    EXPECT_EQ(capture.service->lines[0].text, "please call DefaultParamMgr::load() first");

    sdktest::TempFolder folder;
    param::InitParam init;
    init.paramPath = utils::path(folder.file("defaults.json"));
    ASSERT_EQ(param::load(init), SdkError::Success);
    DefaultParamMgr::instance()->setDefaultValue(RectArrayParam::kTypeName, parsed(R"({"rowCount":5})"));
    DefaultParamMgr::instance()->setDefaultValue(FillLayerParam::kTypeName, parsed(R"({"enabled":true,"fillType":7})"));
    DefaultParamMgr::instance()->setDefaultValue(AnchorPoint::kTypeName, parsed(R"({"type":1,"point":{"x":2.5,"y":-1}})"));
    {
        sdktest::CountingErrorHandler ignore(utils::ErrorResponseType::Ignore);
        RectArrayParam rect;
        EXPECT_EQ(rect.rowCount, 5);
        rect.rowCount = 2;
        EXPECT_EQ(saved(rect), builtIn);
        EXPECT_EQ(ArrayParam().rect.rowCount, 5);
        FillParam fill;
        EXPECT_EQ(fill.enabledFillLayerCount(), 3u);
        EXPECT_EQ(fill.layer[1].fillType, 7);
        EXPECT_EQ(fill.layer[1].fillSpace, 1.0);
        AnchorPoint anchor;
        EXPECT_EQ(anchor.type, 1);
        EXPECT_EQ(anchor.point.x, 2.5);
    }
    {
        sdktest::CountingErrorHandler abort(utils::ErrorResponseType::Abort);
        EXPECT_EQ(saved(RectArrayParam()), builtIn);
        EXPECT_EQ(abort.codes, std::vector<SdkError>{SdkError::NotFound});
        // "enabled" reads before "penID" fails.
        EXPECT_TRUE(FillLayerParam().enabled);
    }
    // The default handler, before utils starts it, answers Abort too.
    EXPECT_EQ(saved(RectArrayParam()), builtIn);
    param::unload();
}

} // namespace
