/*
 * Checks the values GalvoParam derives from its resolution, its JSON form, its reaction to damaged
 * text, and its copies and moves. The centre, its square and the scale are not stored in the text;
 * setResolution computes them, and a load brings them up to date once the resolution has been
 * read. The correction data in calPar is not stored either, so a load must leave it alone while a
 * copy must carry it. A CountingErrorHandler in scope decides whether a reading error ends the
 * load or is passed over.
 */
#include "param/SeriObject.h"
#include "param/galvo/GalvoParam.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

std::string savedText(const GalvoParam &galvo)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(galvo.save(obj), SdkError::Success);
    return obj.stringfy();
}

// The expected centres equal (resolution + 1) / 2 cut towards zero: 65535 and 65536 both give
// 32768, 1 gives 1, and -4 gives -3 / 2 = -1. The scale is resolution / galvoSize, and it is left
// untouched when the size is zero or negative.
TEST(GalvoParam, ResolutionDerivesCentreAndScale)
{
    struct Case
    {
        double galvoSize;
        int resolution;
        int centre;
        double unitPerMm;
    };
    const Case cases[] = {
        {120.0, 65535, 32768, 65535 / 120.0},
        {120.0, 65536, 32768, 65536 / 120.0},
        {120.0, 1, 1, 1 / 120.0},
        {120.0, -4, -1, -4 / 120.0},
        {120.0, 0, 0, 0.0},
        // The largest resolution: its centre is taken without overflowing.
        {120.0, INT_MAX, 1073741824, INT_MAX / 120.0},
        // No field size: the scale keeps the default's value.
        {0.0, 1000, 500, 546.125},
        {-3.0, 1000, 500, 546.125},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resolution);
        GalvoParam galvo;
        // The size has to be set first, because setResolution uses it for the scale.
        galvo.galvoSize = c.galvoSize;
        galvo.setResolution(c.resolution);
        EXPECT_EQ(galvo.nResolution, c.resolution);
        EXPECT_EQ(galvo.nCenter, c.centre);
        // Widened before multiplying, since the square of 1073741824 does not fit an int.
        EXPECT_EQ(galvo.centerSquare, static_cast<double>(c.centre) * c.centre);
        EXPECT_EQ(galvo.unitPerMm, c.unitPerMm);
    }

    const GalvoParam fresh;
    EXPECT_EQ(fresh.nCenter, 32768);
    EXPECT_EQ(fresh.centerSquare, 1073741824.0);
    // 65535 / 120, which a double holds exactly, so the comparison needs no tolerance.
    EXPECT_EQ(fresh.unitPerMm, 546.125);
}

// The text must yield the size before the scale is computed. With 200 the scale is 1048575 / 200 =
// 5242.875; a size still at 120 would give 8738.125.
TEST(GalvoParam, LoadDerivesWithTheSizeJustRead)
{
    // Written directly, the fields are saved without their derived values.
    GalvoParam written;
    written.galvoSize = 200.0;
    written.nResolution = 1048575;
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    GalvoParam galvo;
    ASSERT_EQ(galvo.load(parsed(savedText(written))), SdkError::Success);
    EXPECT_EQ(galvo.nCenter, 524288);
    EXPECT_EQ(galvo.centerSquare, 524288.0 * 524288.0);
    EXPECT_EQ(galvo.unitPerMm, 1048575 / 200.0);

    // A resolution that does not read leaves the derived fields as they were.
    std::string text = savedText(written);
    const std::string from = "\"nResolution\":1048575";
    ASSERT_NE(text.find(from), std::string::npos) << text;
    text.replace(text.find(from), from.size(), "\"nResolution\":\"many\"");
    // While this second handler is alive it takes the questions in place of the first, so the load
    // continues past the bad value.
    sdktest::CountingErrorHandler ignore(ErrorResponseType::Ignore);
    GalvoParam kept;
    ASSERT_EQ(kept.load(parsed(text)), SdkError::Success);
    EXPECT_EQ(ignore.codes, std::vector<SdkError>{SdkError::TypeMismatch});
    // The size is still read, so 200 now stands beside a scale that belongs to the old resolution
    // and size. The derived fields change only when a resolution has been read.
    EXPECT_EQ(kept.galvoSize, 200.0);
    EXPECT_EQ(kept.nResolution, 65535);
    EXPECT_EQ(kept.nCenter, 32768);
    EXPECT_EQ(kept.unitPerMm, 546.125);
}

TEST(GalvoParam, RoundTripKeepsStoredFieldsAndTheCorrectionData)
{
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    GalvoParam galvo;
    galvo.galvoSize = 175.5;
    galvo.workSize = {160.25, 150.5};
    galvo.setResolution(1048575);
    galvo.offset = {-1.5, 2.25};
    galvo.rotateAngle = 0.1f;
    galvo.rotateCenter = {3.0, -4.0};
    galvo.bXYFlip = true;
    galvo.bYInvert = true;
    galvo.boxCorPar.prrlY = 0.75;
    galvo.boxCorPar.scaleX = 99.5;
    galvo.equiCorPar.bEquiScaleCor = true;
    galvo.equiCorPar.equiCorNum = 3;
    galvo.equiCorPar.setValX = {-50, 0, 50};
    galvo.equiCorPar.fsrY = {1.01, 0.99};
    galvo.bUseCorFile = true;
    galvo.szCorFile = "/opt/lens/f160.cor";
    const std::string text = savedText(galvo);
    // The float is widened to double before it is written, so the text shows the double nearest to
    // 0.1f and not 0.1. Narrowing it on load gives exactly 0.1f again.
    EXPECT_NE(text.find("\"rotateAngle\":1.0000000149011612E-1"), std::string::npos) << text;

    GalvoParam loaded;
    // Set before the load, so the checks below can tell calPar being left alone from calPar being
    // reset.
    loaded.calPar.nGrid = 7;
    loaded.calPar.corRatioX[99] = 2.5;
    ASSERT_EQ(loaded.load(parsed(text)), SdkError::Success);
    EXPECT_EQ(savedText(loaded), text);
    EXPECT_EQ(loaded.rotateAngle, 0.1f);
    EXPECT_EQ(loaded.nCenter, 524288);
    EXPECT_EQ(loaded.unitPerMm, galvo.unitPerMm);
    EXPECT_EQ(loaded.equiCorPar.setValX, galvo.equiCorPar.setValX);
    EXPECT_EQ(loaded.calPar.nGrid, 7);
    EXPECT_EQ(loaded.calPar.corRatioX[99], 2.5);
    // A plain search through the whole text, sensitive to case. The key rotateCenter does not trip
    // the search for nCenter, because an e stands before its Center.
    for (const char *unstored : {"nCenter", "centerSquare", "unitPerMm", "calPar"})
        EXPECT_EQ(text.find(unstored), std::string::npos) << unstored;
}

// A table is replaced completely or not at all, unlike a fixed array, which keeps the elements
// read before an error. The starting value 7 shows which happened: [1, "a"] leaves 7 and not 1,
// while an empty array is valid and clears the table.
TEST(GalvoParam, ScaleTablesLoadWhole)
{
    struct Case
    {
        // Null means that the key is left out of the text.
        const char *setValX;
        ErrorResponseType answer;
        SdkError result;
        std::vector<double> expected;
        bool laterTablesRead;
    };
    const Case cases[] = {
        {"[-10, 0.5, 10]", ErrorResponseType::Abort, SdkError::Success, {-10, 0.5, 10}, true},
        {"[]", ErrorResponseType::Abort, SdkError::Success, {}, true},
        {"[1, \"a\"]", ErrorResponseType::Abort, SdkError::TypeMismatch, {7.0}, false},
        {"[1, \"a\"]", ErrorResponseType::Ignore, SdkError::Success, {7.0}, true},
        {"{\"x\": 1}", ErrorResponseType::Abort, SdkError::TypeMismatch, {7.0}, false},
        {nullptr, ErrorResponseType::Abort, SdkError::NotFound, {7.0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setValX ? c.setValX : "missing");
        sdktest::CountingErrorHandler handler(c.answer);
        std::string text = R"({"bEquiScaleCor": true, "equiCorNum": 4, )";
        if (c.setValX)
            text += std::string("\"setValX\": ") + c.setValX + ", ";
        text += R"("actualValX": [2], "setValY": [3], "actualValY": [4], "fsrX": [5], "fsrY": [6]})";
        GalvoEquiScale equi;
        equi.setValX = {7.0};
        EXPECT_EQ(equi.load(parsed(text)), c.result);
        // One question for each failing case, whatever the answer. The scale record is loaded
        // directly here, so no enclosing record asks a second time.
        EXPECT_EQ(handler.calls(), c.result == SdkError::Success && c.answer == ErrorResponseType::Abort ? 0 : 1);
        EXPECT_EQ(equi.setValX, c.expected);
        // equiCorNum is read before the damaged table, so it is 4 in every case.
        EXPECT_EQ(equi.equiCorNum, 4);
        EXPECT_EQ(equi.fsrY, c.laterTablesRead ? std::vector<double>{6} : std::vector<double>{});
    }
}

// Loading follows the key order: the axis flags come before boxCorPar and bUseCorFile comes after
// it, so these two sides show where an aborted load ended.
TEST(GalvoParam, MissingBoxCorrectionStopsAfterTheAxisFlags)
{
    GalvoParam source;
    source.bXYFlip = source.bXInvert = source.bYInvert = true;
    source.bUseCorFile = true;
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(source.save(obj), SdkError::Success);
    std::string text = obj.stringfy();
    const auto from = text.find("\"boxCorPar\"");
    const auto to = text.find("\"equiCorPar\"");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    // Erasing up to the opening quote of the next key takes the separating comma along, so the
    // text stays valid JSON.
    text.erase(from, to - from);

    for (const ErrorResponseType answer : {ErrorResponseType::Abort, ErrorResponseType::Ignore}) {
        sdktest::CountingErrorHandler handler(answer);
        GalvoParam galvo;
        const SdkError result = galvo.load(parsed(text));
        // A single question, because the whole object is missing and there is no inner record that
        // could ask first.
        EXPECT_EQ(handler.codes, std::vector<SdkError>{SdkError::NotFound});
        EXPECT_TRUE(galvo.bYInvert);
        if (answer == ErrorResponseType::Abort) {
            EXPECT_EQ(result, SdkError::NotFound);
            EXPECT_FALSE(galvo.bUseCorFile);
        } else {
            EXPECT_EQ(result, SdkError::Success);
            EXPECT_TRUE(galvo.bUseCorFile);
        }
    }
}

TEST(GalvoParam, CopiesCarryTheCorrectionBlockAndTablesWhole)
{
    GalvoParam source;
    source.calPar.calPt9.values[5] = 3.25;
    source.calPar.calPt9.reserved[223] = 0xA5;
    source.calPar.calPt9.points[8][3] = -1.5f;
    // Gives each of the 600 entries a value of its own: table 3, entry 3 becomes 3 * 1000 + 3 +
    // 0.5 = 3003.5. A swapped table or a shifted index would therefore show.
    double *tables[] = {source.calPar.corSetX, source.calPar.corSetY, source.calPar.corActualX,
                        source.calPar.corActualY, source.calPar.corRatioX, source.calPar.corRatioY};
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 100; ++i)
            tables[t][i] = t * 1000 + i + 0.5;
    source.calPar.stacks.resize(2);
    source.calPar.stacks[1].points.resize(25);
    source.calPar.stacks[1].points[24].y2 = 9.0f;
    source.equiCorPar.fsrX = {1.0, 2.0};

    GalvoParam copy;
    // Confirms that the target differs from the source beforehand, so the later equality must come
    // from the assignment.
    ASSERT_EQ(copy.calPar.corRatioY[50], 0.0);
    copy = source;
    EXPECT_EQ(std::memcmp(&copy.calPar.calPt9, &source.calPar.calPt9, sizeof(CalDataPt9)), 0);
    EXPECT_EQ(std::memcmp(copy.calPar.corSetX, source.calPar.corSetX, 100 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(copy.calPar.corRatioY, source.calPar.corRatioY, 100 * sizeof(double)), 0);
    const double *copied[] = {copy.calPar.corSetX, copy.calPar.corSetY, copy.calPar.corActualX,
                              copy.calPar.corActualY, copy.calPar.corRatioX, copy.calPar.corRatioY};
    // These comparisons read the source through the tables pointers, so they must come before the
    // source is moved from.
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(std::memcmp(copied[t], tables[t], 100 * sizeof(double)), 0) << t;
    ASSERT_EQ(copy.calPar.stacks.size(), 2u);
    // Different addresses mean that the copy has its own points and does not share them with the
    // source.
    EXPECT_NE(copy.calPar.stacks[1].points.data(), source.calPar.stacks[1].points.data());
    EXPECT_EQ(copy.calPar.stacks[1].points[24].y2, 9.0f);

    // From here on the source is not read again; what it held is checked in the new record alone.
    GalvoParam moved(std::move(source));
    EXPECT_EQ(moved.calPar.stacks.size(), 2u);
    EXPECT_EQ(moved.calPar.corActualY[3], 3003.5);
    EXPECT_EQ(moved.equiCorPar.fsrX, (std::vector<double>{1.0, 2.0}));
}

} // namespace
