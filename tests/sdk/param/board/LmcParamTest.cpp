/*
 * Pins how a whole board parameter set saves, loads, copies and moves, and above all where a load
 * stops when one value is wrong. markedSet gives the seven saved members recognisable values, a
 * row's edit breaks one spot in the saved text, and marksLoaded tells which members still received
 * theirs. Members are read in the order they are saved, so those flags show how far an Abort load
 * came, while an Ignore load passes the bad step and carries on. The extension parameter is not
 * part of the text and is followed through its pointer instead.
 */
#include "param/LmcParam.h"
#include "param/SeriObject.h"
#include "param/ext/AxAngleCtrlData.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    // A parse failure is reported with its text, but the object is still returned, as a fatal
    // assertion cannot be used in a function with a return value.
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

std::string savedText(const LmcParam &set)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(set.save(obj), SdkError::Success);
    return obj.stringfy();
}

// A set whose every member carries a mark that a default member lacks, read early in the member.
LmcParam markedSet()
{
    // The edits in WhereALoadStops search for these values in their saved form, such as
    // "moOffTime":9, "delayValue":44, "y":9E1 and [1E0,2E0]. Changing a mark here means changing
    // the edit that looks for it.
    LmcParam set;
    set.laserParam.laserType = LaserType_UV;
    set.laserParam.co2Par.moOffTime = 9;
    set.laserParam.qcwPar.daDelay = 50.0f;
    set.laserParam.qcwPar.pwm2Enable = true;
    // Two outputs, so that the saved array has a "},{" between them for an edit to replace.
    set.laserParam.weldYagPar.vWaveSelGpo.resize(2);
    set.galvoParam.galvoSize = 150.0;
    set.galvoParam.workSize = {100.0, 90.0};
    set.galvoParam.equiCorPar.setValX = {1.0, 2.0};
    set.markParam.heartTime = 7;
    set.redParam.outlineType = 4;
    set.ioParam.markEndGpo.bEnable = true;
    set.ioParam.redFocusGpo.delayMode = 2;
    set.ioParam.redFocusGpo.delayValue = 44;
    set.ioParam.triggerMarkGpi.index = 3;
    set.axParArray[0].setting.bRevRot = true;
    set.axParArray[1].setting.pitchPulse = 555;
    set.flyParam.bufferCount = 5;
    return set;
}

// Which members took the marks of markedSet.
std::array<bool, 7> marksLoaded(const LmcParam &set)
{
    // The flags follow the save order, from laserParam to flyParam. The first is true as soon as
    // laserType is read, even if laserParam fails further on. ioParam and axParArray need two
    // marks each, so one that was read only halfway counts as not loaded.
    return {set.laserParam.laserType == LaserType_UV, set.galvoParam.galvoSize == 150.0, set.markParam.heartTime == 7,
            set.redParam.outlineType == 4, set.ioParam.markEndGpo.bEnable && set.ioParam.triggerMarkGpi.index == 3,
            set.axParArray[0].setting.bRevRot && set.axParArray[1].setting.pitchPulse == 555,
            set.flyParam.bufferCount == 5};
}

// Replaces the first from that follows anchor.
std::function<void(std::string &)> replaceAfter(std::string anchor, std::string from, std::string to)
{
    // The strings are captured by value because the returned function outlives this call. The
    // search starts at the anchor, so a key that several records share, such as outTime, is
    // changed in the intended one. A failed ASSERT leaves only this lambda: the text then stays
    // unedited and the test goes on.
    return [=](std::string &text) {
        const std::size_t base = text.find(anchor);
        ASSERT_NE(base, std::string::npos) << anchor;
        const std::size_t at = text.find(from, base);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
}

TEST(LmcParam, DefaultSavesSevenMembersAndRoundTrips)
{
    const std::string text = savedText(LmcParam());
    std::size_t at = 0;
    for (const char *key : {"{\"laserParam\":{", ",\"galvoParam\":{", ",\"markParam\":{", ",\"redParam\":{", ",\"ioParam\":{",
                            ",\"axParArray\":{\"params\":[{\"setting\":{\"axisId\":0,", "{\"setting\":{\"axisId\":1,",
                            "]},\"flyParam\":{"}) {
        // Searching on from the previous hit pins the order of the members as well as their
        // presence.
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }

    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    LmcParam loaded;
    ASSERT_EQ(loaded.load(parsed(text)), SdkError::Success);
    EXPECT_EQ(savedText(loaded), text);

    // A load that did nothing would still pass with default values, so the trip is repeated with
    // marked ones.
    const LmcParam marked = markedSet();
    LmcParam fromMarked;
    ASSERT_EQ(fromMarked.load(parsed(savedText(marked))), SdkError::Success);
    EXPECT_EQ(savedText(fromMarked), savedText(marked));
    EXPECT_EQ(marksLoaded(fromMarked), (std::array<bool, 7>{true, true, true, true, true, true, true}));
    // The handler has been in place for both loads, and neither reported a step.
    EXPECT_EQ(handler.calls(), 0);
}

TEST(LmcParam, WhereALoadStops)
{
    using Loaded = std::array<bool, 7>;
    const Loaded all{true, true, true, true, true, true, true};
    struct Row
    {
        const char *name;
        std::function<void(std::string &)> edit;
        // Also the first code the handler hears, under either answer. Success marks an edit that
        // the load accepts.
        SdkError abortResult;
        // With moOffTime missing, the field, co2Par and laserParam report in turn, which makes 3.
        // A missing redParam is noticed by the set itself, which makes 1. Under Ignore the
        // innermost report is let pass, so the records around it see no failure and the count is
        // 1.
        int abortCalls; // the innermost step, then each record around it
        Loaded abortLoaded;
        Loaded ignoreLoaded;
        // Gets the answer too, because a field behind the bad spot is filled under Ignore only.
        std::function<void(const LmcParam &, bool ignore)> check;
    };
    // ioParam directly follows redParam, so erasing from one key to the next also takes the comma
    // between them and leaves valid JSON.
    const auto dropRedParam = [](std::string &text) {
        const std::size_t from = text.find("\"redParam\":");
        const std::size_t to = text.find("\"ioParam\":");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
        text.erase(from, to - from);
    };
    const auto noCheck = [](const LmcParam &, bool) {};
    // For failures inside laserParam: laserType has already been read by then, and the six members
    // after it are not reached under Abort.
    const Loaded laserOnly{true, false, false, false, false, false, false};
    // Numbers outside a field's range count as TypeMismatch and are not wrapped: after 70000
    // watchDogTimes still has its default 1000. An array of records or numbers with one bad
    // element is dropped whole, so [1, "a"] leaves setValX empty and not holding 1. An empty array
    // is accepted.
    const Row rows[] = {
        {"no redParam", dropRedParam, SdkError::NotFound, 1, {true, true, true, false, false, false, false},
         {true, true, true, false, true, true, true}, noCheck},
        {"co2Par without moOffTime", replaceAfter("\"co2Par\"", ",\"moOffTime\":9", ""), SdkError::NotFound, 3, laserOnly,
         all, [](const LmcParam &set, bool) { EXPECT_EQ(set.laserParam.co2Par.moOffTime, 0); }},
        {"redFocusGpo without delayValue", replaceAfter("\"redFocusGpo\"", ",\"delayValue\":44", ""), SdkError::NotFound, 3,
         {true, true, true, true, false, false, false}, {true, true, true, true, true, true, true},
         [](const LmcParam &set, bool) {
             // delayMode comes before delayValue and has its 2 under both answers; the missing
             // field keeps its default.
             EXPECT_EQ(set.ioParam.redFocusGpo.delayMode, 2);
             EXPECT_EQ(set.ioParam.redFocusGpo.delayValue, 0u);
         }},
        {"second waveform output not an object", replaceAfter("\"vWaveSelGpo\":[{", "},{", "},4,{"),
         SdkError::TypeMismatch, 3, laserOnly, all,
         [](const LmcParam &set, bool) { EXPECT_TRUE(set.laserParam.weldYagPar.vWaveSelGpo.empty()); }},
        {"qcwPar without daLeakType", replaceAfter("\"qcwPar\"", "\"daLeakType\":0,", ""), SdkError::NotFound, 3, laserOnly,
         all,
         [](const LmcParam &set, bool ignore) {
             // daDelay is read before the dropped daLeakType and pwm2Enable after it, so the
             // latter turns true only when the load carries on.
             EXPECT_EQ(set.laserParam.qcwPar.daDelay, 50.0f);
             EXPECT_EQ(set.laserParam.qcwPar.pwm2Enable, ignore);
         }},
        {"pinState 200", replaceAfter("\"pinState\"", "[-1,", "[200,"), SdkError::TypeMismatch, 3, laserOnly, all, noCheck},
        {"watchDogTimes 70000", replaceAfter("\"watchDogTimes\"", "1000", "70000"), SdkError::TypeMismatch, 2,
         {true, true, true, false, false, false, false}, all,
         [](const LmcParam &set, bool) { EXPECT_EQ(set.markParam.watchDogTimes, 1000); }},
        {"watchDogTimes -1", replaceAfter("\"watchDogTimes\"", "1000", "-1"), SdkError::TypeMismatch, 2,
         {true, true, true, false, false, false, false}, all, noCheck},
        {"outTime -5", replaceAfter("\"markEndGpo\"", "\"outTime\":100", "\"outTime\":-5"), SdkError::TypeMismatch, 3,
         {true, true, true, true, false, false, false}, all,
         [](const LmcParam &set, bool) { EXPECT_EQ(set.ioParam.markEndGpo.outTime, 100u); }},
        {"encodeRevert [0, 1]", replaceAfter("\"encodeRevert\"", "[0,0]", "[0, 1]"), SdkError::Success, 0, all, all,
         [](const LmcParam &set, bool) {
             // Flags may be given as 0 and 1 or, as in the next row, as JSON booleans.
             EXPECT_FALSE(set.flyParam.encodeRevert[0]);
             EXPECT_TRUE(set.flyParam.encodeRevert[1]);
         }},
        {"encodeRevert [true, false]", replaceAfter("\"encodeRevert\"", "[0,0]", "[true, false]"), SdkError::Success, 0,
         all, all, [](const LmcParam &set, bool) { EXPECT_TRUE(set.flyParam.encodeRevert[0]); }},
        {"encodeRevert [1]", replaceAfter("\"encodeRevert\"", "[0,0]", "[1]"), SdkError::Success, 0, all, all,
         [](const LmcParam &set, bool) {
             // A short array fills the entries it has; the second keeps its default.
             EXPECT_TRUE(set.flyParam.encodeRevert[0]);
             EXPECT_FALSE(set.flyParam.encodeRevert[1]);
         }},
        {"encodeRevert [\"yes\", true]", replaceAfter("\"encodeRevert\"", "[0,0]", "[\"yes\", true]"), SdkError::TypeMismatch,
         2, all, all,
         [](const LmcParam &set, bool) {
             // One bad element rejects the whole array, so not even the true in second place is
             // taken. flyParam still counts as loaded, since bufferCount is read earlier.
             EXPECT_FALSE(set.flyParam.encodeRevert[0]);
             EXPECT_FALSE(set.flyParam.encodeRevert[1]);
         }},
        {"encodePusleLen [20, 25, 30]", replaceAfter("\"encodePusleLen\"", "[1.5E1,1.5E1]", "[20, 25, 30]"),
         SdkError::Success, 0, all, all,
         [](const LmcParam &set, bool) {
             // The surplus 30 is dropped without a report.
             EXPECT_EQ(set.flyParam.encodePusleLen[0], 20.0f);
             EXPECT_EQ(set.flyParam.encodePusleLen[1], 25.0f);
         }},
        {"workSize without y", replaceAfter("\"workSize\"", ",\"y\":9E1", ""), SdkError::NotFound, 3,
         {true, true, false, false, false, false, false}, all,
         [](const LmcParam &set, bool) { EXPECT_EQ(set.galvoParam.workSize.x, 110.0); }},
        {"setValX [1, \"a\"]", replaceAfter("\"setValX\"", "[1E0,2E0]", "[1, \"a\"]"), SdkError::TypeMismatch, 3,
         {true, true, false, false, false, false, false}, all,
         [](const LmcParam &set, bool) { EXPECT_TRUE(set.galvoParam.equiCorPar.setValX.empty()); }},
        {"setValX []", replaceAfter("\"setValX\"", "[1E0,2E0]", "[]"), SdkError::Success, 0, all, all,
         [](const LmcParam &set, bool) { EXPECT_TRUE(set.galvoParam.equiCorPar.setValX.empty()); }},
    };

    const std::string source = savedText(markedSet());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Edits work on a copy, so a row never sees the change of the row before it.
        std::string text = source;
        row.edit(text);
        for (const ErrorResponseType answer : {ErrorResponseType::Abort, ErrorResponseType::Ignore}) {
            const bool ignore = answer == ErrorResponseType::Ignore;
            SCOPED_TRACE(ignore ? "Ignore" : "Abort");
            sdktest::CountingErrorHandler handler(answer);
            // A fresh set per answer, so that fields the load did not reach show their defaults.
            LmcParam set;
            EXPECT_EQ(set.load(parsed(text)), ignore ? SdkError::Success : row.abortResult);
            // Under Ignore a bad spot is reported exactly once, and a harmless edit not at all.
            const int failing = row.abortResult == SdkError::Success ? 0 : 1;
            EXPECT_EQ(handler.calls(), ignore ? failing : row.abortCalls);
            if (failing) {
                EXPECT_EQ(handler.codes.front(), row.abortResult);
            }
            EXPECT_EQ(marksLoaded(set), ignore ? row.ignoreLoaded : row.abortLoaded);
            row.check(set, ignore);
        }
    }
}

TEST(LmcParam, CopiesCloneTheExtensionParameterAndMovesFollowTheirRules)
{
    AxAngleCtrlData angle;
    angle.rotType = 7;
    LmcParam source;
    source.extParam.setExtParam(angle);
    source.laserParam.weldYagPar.vWaveSelGpo.resize(3);

    {
        const LmcParam copy(source);
        ASSERT_NE(copy.extParam.pParam, nullptr);
        // Different pointers show a clone. The cast to a reference throws if the clone were only
        // of the base type, so it also proves that the derived type was kept.
        EXPECT_NE(copy.extParam.pParam, source.extParam.pParam);
        EXPECT_EQ(dynamic_cast<AxAngleCtrlData &>(*copy.extParam.pParam).rotType, 7);
        LmcParam assigned;
        assigned = source;
        EXPECT_NE(assigned.extParam.pParam, source.extParam.pParam);
        EXPECT_NE(assigned.extParam.pParam, nullptr);
        // Self-assignment must not delete the parameter before cloning from it.
        assigned = assigned;
        EXPECT_NE(assigned.extParam.pParam, nullptr);
    }
    // The copies are gone by now; had they shared the pointer, their end could have taken the
    // source's parameter with it.
    ASSERT_NE(source.extParam.pParam, nullptr);
    EXPECT_EQ(dynamic_cast<AxAngleCtrlData &>(*source.extParam.pParam).rotType, 7);

    LmcParam moveAssigned;
    // Move assignment clones the extension parameter but takes over the vector, so the source
    // keeps the first and loses the second.
    moveAssigned = std::move(source);
    EXPECT_NE(moveAssigned.extParam.pParam, nullptr);
    EXPECT_NE(moveAssigned.extParam.pParam, source.extParam.pParam);
    EXPECT_NE(source.extParam.pParam, nullptr); // the source keeps its own
    EXPECT_EQ(moveAssigned.laserParam.weldYagPar.vWaveSelGpo.size(), 3u);
    EXPECT_TRUE(source.laserParam.weldYagPar.vWaveSelGpo.empty());

    // Remembered before the move, because move construction hands over this very pointer and
    // leaves null behind.
    ExtParam *held = moveAssigned.extParam.pParam;
    const LmcParam moved(std::move(moveAssigned));
    EXPECT_EQ(moved.extParam.pParam, held);
    EXPECT_EQ(moveAssigned.extParam.pParam, nullptr);
    EXPECT_TRUE(moveAssigned.axParArray.empty());
    EXPECT_EQ(moved.axParArray.size(), 2u);

    // Neither load nor save touches it.
    sdktest::CountingErrorHandler handler(ErrorResponseType::Abort);
    LmcParam loaded;
    loaded.extParam.setExtParam(angle);
    ASSERT_EQ(loaded.load(parsed(savedText(moved))), SdkError::Success);
    EXPECT_NE(loaded.extParam.pParam, nullptr);
    EXPECT_EQ(savedText(loaded).find("extParam"), std::string::npos);
}

} // namespace
