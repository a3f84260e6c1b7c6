#include "param/ExtParam.h"
#include "param/ExtParamProxy.h"
#include "param/MarkCtrlData.h"
#include "param/SeriObject.h"
#include "param/SeriSteps.h"
#include "param/markContext.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// An extension parameter that counts its live instances, so a leak or a double delete shows
// in the count as well as under the sanitizer.
struct Counted : ExtParam
{
    static int alive;
    int value = 0;
    std::vector<int> owned{1, 2, 3};

    Counted(int v = 0) : value(v) { ++alive; }
    Counted(const Counted &other) : ExtParam(other), value(other.value), owned(other.owned) { ++alive; }
    ~Counted() override { --alive; }
    Counted *clone() const override { return new Counted(*this); }
    SdkError load(const SeriObject &obj) override { return SeriLoadSteps(obj).value("value", value).result(); }
    SdkError save(SeriObject &obj) const override { return SeriSaveSteps(obj).value("value", value).result(); }
};
int Counted::alive = 0;

struct Other : ExtParam
{
    Other *clone() const override { return new Other(*this); }
};

int valueOf(const ExtParamProxy &proxy)
{
    const auto *held = dynamic_cast<const Counted *>(proxy.pParam);
    return held != nullptr ? held->value : -1;
}

TEST(ExtParamProxy, CopiesCloneMovesTakeOver)
{
    {
        const Counted seven(7);
        ExtParamProxy source(seven);
        ASSERT_NE(source.pParam, &seven);
        EXPECT_EQ(valueOf(source), 7);
        const ExtParam *held = source.pParam;

        ExtParamProxy copy(source);
        EXPECT_NE(copy.pParam, held);
        EXPECT_EQ(valueOf(copy), 7);

        ExtParamProxy moved(std::move(copy));
        EXPECT_EQ(copy.pParam, nullptr);
        EXPECT_EQ(valueOf(moved), 7);

        ExtParamProxy assigned;
        assigned = source;
        EXPECT_NE(assigned.pParam, held);
        EXPECT_EQ(valueOf(assigned), 7);
        assigned = ExtParamProxy();
        EXPECT_EQ(assigned.pParam, nullptr);

        ExtParamProxy &self = source;
        source = self;
        EXPECT_EQ(source.pParam, held);

        // Given its own parameter, the proxy clones it before letting it go.
        source.setExtParam(*source.pParam);
        EXPECT_EQ(valueOf(source), 7);
        source.setExtParam(Other());
        EXPECT_EQ(dynamic_cast<Other *>(source.pParam) != nullptr, true);
        source.clear();
        EXPECT_EQ(source.pParam, nullptr);
        source.clear();
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ExtParamProxy, LoadsAndSavesThroughTheHeldParameter)
{
    SeriObject obj(utils::JsonLoad::instance);
    ASSERT_EQ(obj.parser(R"({"value": 4})"), SdkError::Success);
    ExtParamProxy empty;
    EXPECT_EQ(empty.load(obj), SdkError::Success);
    SeriObject out(utils::JsonSave::instance);
    EXPECT_EQ(empty.save(out), SdkError::Success);
    EXPECT_EQ(out.stringfy(), "{}");

    ExtParamProxy held{Counted()};
    EXPECT_EQ(held.load(obj), SdkError::Success);
    EXPECT_EQ(valueOf(held), 4);
    EXPECT_EQ(held.save(out), SdkError::Success);
    EXPECT_EQ(out.stringfy(), R"({"value":4})");
    SeriObject bad(utils::JsonLoad::instance);
    ASSERT_EQ(bad.parser(R"({"value": "x"})"), SdkError::Success);
    EXPECT_EQ(held.load(bad), SdkError::TypeMismatch);

    // The base reads and writes nothing.
    ExtParamProxy other{Other()};
    EXPECT_EQ(other.load(bad), SdkError::Success);
    SeriObject untouched(utils::JsonSave::instance);
    EXPECT_EQ(other.save(untouched), SdkError::Success);
    EXPECT_EQ(untouched.stringfy(), "{}");
}

TEST(MarkCtrlData, CopyClonesBothParametersMoveTakesThem)
{
    {
        MarkCtrlData source;
        source.markCount = 4;
        source.auxParam.setExtParam(Counted(1));
        source.axisParam.setExtParam(Counted(2));
        const ExtParam *aux = source.auxParam.pParam;

        MarkCtrlData assigned;
        assigned = source;
        MarkCtrlData moveAssigned;
        moveAssigned = MarkCtrlData(source);
        for (const MarkCtrlData *made : {&assigned, &moveAssigned}) {
            EXPECT_EQ(made->markCount, 4u);
            EXPECT_NE(made->auxParam.pParam, aux);
            EXPECT_EQ(valueOf(made->auxParam), 1);
            EXPECT_EQ(valueOf(made->axisParam), 2);
        }
        {
            const MarkCtrlData copy(source);
            EXPECT_NE(copy.auxParam.pParam, aux);
            EXPECT_EQ(valueOf(copy.axisParam), 2);
        }
        EXPECT_EQ(valueOf(source.auxParam), 1);   // the copy's end left the source's

        MarkCtrlData &self = source;
        source = self;
        EXPECT_EQ(source.auxParam.pParam, aux);

        MarkCtrlData moved(std::move(source));
        EXPECT_EQ(moved.auxParam.pParam, aux);
        EXPECT_EQ(source.auxParam.pParam, nullptr);
        EXPECT_EQ(source.axisParam.pParam, nullptr);
        EXPECT_EQ(moved.markCount, 4u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(MarkCtrlData, SavesTheTenKeysAndLoadKeepsTheParameters)
{
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(MarkCtrlData().save(obj), SdkError::Success);
    EXPECT_EQ(obj.stringfy(), R"({"markType":1,"bAsyn":true,"bOnline":true,"markCount":1,"bContinuousMark":false,)"
                              R"("bSelectMark":false,"bRedLightMark":false,"bSimulateMark":false,"bNoLightMode":false,)"
                              R"("pointTime":100})");

    SeriObject changed(utils::JsonLoad::instance);
    ASSERT_EQ(changed.parser(R"({"markType":2,"bAsyn":false,"bOnline":false,"markCount":4294967295,)"
                             R"("bContinuousMark":true,"bSelectMark":true,"bRedLightMark":true,"bSimulateMark":true,)"
                             R"("bNoLightMode":true,"pointTime":7})"),
              SdkError::Success);
    MarkCtrlData loaded;
    loaded.axisParam.setExtParam(Counted(9));
    ASSERT_EQ(loaded.load(changed), SdkError::Success);
    EXPECT_EQ(loaded.markType, 2);
    EXPECT_EQ(loaded.markCount, 4294967295u);
    EXPECT_TRUE(loaded.bNoLightMode);
    EXPECT_EQ(loaded.pointTime, 7u);
    EXPECT_EQ(valueOf(loaded.axisParam), 9);

    // The first bad key ends the load; the keys before it stay read.
    SeriObject broken(utils::JsonLoad::instance);
    ASSERT_EQ(broken.parser(R"({"markType":5,"bAsyn":false,"bOnline":1})"), SdkError::Success);
    MarkCtrlData partial;
    EXPECT_EQ(partial.load(broken), SdkError::TypeMismatch);
    EXPECT_EQ(partial.markType, 5);
    EXPECT_FALSE(partial.bAsyn);
    EXPECT_TRUE(partial.bOnline);
    sdktest::CountingErrorHandler ignore(utils::ErrorResponseType::Ignore);
    MarkCtrlData ignored;
    EXPECT_EQ(ignored.load(broken), SdkError::Success);
    EXPECT_EQ(ignore.calls(), 8);
}

TEST(markContext, CountsRuns)
{
    struct Case
    {
        const char *name;
        std::uint32_t markCount;
        bool continuous;
        int runs;   // sent before it stops; -1: still going after 1000
    };
    const Case cases[] = {
        {"default", 1, false, 1}, {"none", 0, false, 0}, {"three", 3, false, 3},
        {"continuous", 0, true, -1}, {"continuous with a count", 2, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkCtrlData params;
        params.markCount = c.markCount;
        params.bContinuousMark = c.continuous;
        markContext context(params);
        int sent = 0;
        while (context.shouldContinueMark() && sent < 1000) {
            context.addSentMarkCount();
            ++sent;
        }
        EXPECT_EQ(sent, c.runs < 0 ? 1000 : c.runs);
        EXPECT_EQ(context.sentMarkCount(), static_cast<std::uint32_t>(sent));
    }

    markContext context;
    EXPECT_TRUE(context.shouldContinueMark());
    for (int i = 0; i < 3; ++i)
        context.addSentMarkCount();
    context.setActualMarkedCount(3);
    EXPECT_FALSE(context.shouldContinueMark());
    MarkCtrlData five;
    five.markCount = 5;
    context.reset(five);
    EXPECT_EQ(context.sentMarkCount(), 0u);
    EXPECT_EQ(context.actualMarkedCount(), 0u);
    EXPECT_EQ(context.getMarkParam().markCount, 5u);
    context.setSentMarkCount(0xFFFFFFFFu);
    context.addSentMarkCount();
    EXPECT_EQ(context.sentMarkCount(), 0u);
    EXPECT_TRUE(context.shouldContinueMark());
}

} // namespace
