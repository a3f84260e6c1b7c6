#include "ExtFields.h"

#include "param/ExtParamProxy.h"
#include "param/MarkCtrlData.h"
#include "param/SeriArray.h"
#include "param/SeriObject.h"
#include "param/pen/PenParam.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

TEST(AxDivCtrlData, DivisionStepsLoadAllOrNothing)
{
    const std::string rest = R"("bToZero": true, "bRedMarkToZero": true, "dislocCompensate": 1, "blockGapCompensate": 2})";
    const std::string head = R"({"axisId": 1, "mainDir": 1, "stepLen": 1, "diameter": 1, "bDivMark": true, )";
    struct Case
    {
        const char *steps;
        utils::ErrorResponseType answer;
        SdkError result;
        std::vector<float> expected;
        bool restRead;
    };
    using utils::ErrorResponseType;
    const Case cases[] = {
        {"[1.5, 2.5]", ErrorResponseType::Abort, SdkError::Success, {1.5f, 2.5f}, true},
        {"[]", ErrorResponseType::Abort, SdkError::Success, {}, true},
        {"[1.5, \"x\"]", ErrorResponseType::Abort, SdkError::TypeMismatch, {9.0f}, false},
        {"[1.5, \"x\"]", ErrorResponseType::Ignore, SdkError::Success, {9.0f}, true},
        {"{}", ErrorResponseType::Abort, SdkError::TypeMismatch, {9.0f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        sdktest::CountingErrorHandler handler(c.answer);
        AxDivCtrlData div;
        div.vDivStep = {9.0f};
        EXPECT_EQ(div.load(parsed(head + "\"vDivStep\": " + c.steps + ", " + rest)), c.result);
        EXPECT_EQ(div.vDivStep, c.expected);
        EXPECT_EQ(div.bToZero, c.restRead);
        EXPECT_EQ(div.bDivMark, true);
    }

    SeriObject saved(utils::JsonSave::instance);
    ASSERT_EQ(AxDivCtrlData().save(saved), SdkError::Success);
    SeriArray steps(utils::JsonLoad::instance);
    ASSERT_EQ(saved.getSeriArray("vDivStep", steps), SdkError::Success);
    EXPECT_EQ(steps.size(), 0u);
}

TEST(AxDivCtrlData, CloneOwnsItsOwnSteps)
{
    AxDivCtrlData div;
    div.vDivStep = {1, 2, 3};
    std::unique_ptr<AxDivCtrlData> copy(div.clone());
    copy->vDivStep[0] = 5;
    copy->vDivStep.push_back(4);
    EXPECT_EQ(div.vDivStep, (std::vector<float>{1, 2, 3}));
    std::unique_ptr<ExtParam> asBase(static_cast<const ExtParam &>(div).clone());
    EXPECT_NE(dynamic_cast<AxDivCtrlData *>(asBase.get()), nullptr);
}

TEST(ExtCtrlData, FreshObjectsHaveTheirDefaults)
{
    EXPECT_EQ(AxSupRulerCtrlData().rType, 0);
    EXPECT_EQ(AxRotMoveCtrlData().fDiameter, 25.5f);
    EXPECT_EQ(AxAngleCtrlData().rotType, 1);
}

// What each holder shows of its parameter.
ExtParamProxy &proxyOf(ExtParamProxy &p) { return p; }
ExtParamProxy &proxyOf(MarkCtrlData &m) { return m.axisParam; }
ExtParamProxy &proxyOf(PenParam &p) { return p.extParam; }

enum class Op { Copy, Move, CopyAssign, MoveAssign, SelfAssign, SetOwn };

struct OwnershipCase
{
    const char *name;
    Op op;
    bool sameAddress;   // the result holds the source's very object
    bool sourceEmpty;   // the source holds nothing afterwards
};

// Move assignment of every holder is their copy assignment: the source keeps its parameter.
const OwnershipCase kOwnership[] = {
    {"copy", Op::Copy, false, false},
    {"move", Op::Move, true, true},
    {"copy-assign", Op::CopyAssign, false, false},
    {"move-assign", Op::MoveAssign, false, false},
    {"self-assign", Op::SelfAssign, true, false},
    {"setExtParam with the held parameter", Op::SetOwn, false, false},
};

template <typename Holder>
void checkOwnership()
{
    for (const OwnershipCase &c : kOwnership) {
        SCOPED_TRACE(c.name);
        auto source = std::make_unique<Holder>();
        AxDivCtrlData div;
        div.vDivStep = {1, 2};
        div.stepLen = 7;
        proxyOf(*source).setExtParam(div);
        const ExtParam *original = proxyOf(*source).pParam;

        std::unique_ptr<Holder> made;
        Holder *result = nullptr;
        switch (c.op) {
        case Op::Copy:
            made = std::make_unique<Holder>(*source);
            break;
        case Op::Move:
            made = std::make_unique<Holder>(std::move(*source));
            break;
        case Op::CopyAssign:
            made = std::make_unique<Holder>();
            *made = *source;
            break;
        case Op::MoveAssign:
            made = std::make_unique<Holder>();
            *made = std::move(*source);
            break;
        case Op::SelfAssign: {
            Holder &self = *source;
            *source = self;
            result = source.get();
            break;
        }
        case Op::SetOwn:
            proxyOf(*source).setExtParam(*proxyOf(*source).pParam);
            result = source.get();
            break;
        }
        if (result == nullptr)
            result = made.get();

        const auto *held = dynamic_cast<const AxDivCtrlData *>(proxyOf(*result).pParam);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->vDivStep, div.vDivStep);
        EXPECT_EQ(held->stepLen, 7.0f);
        EXPECT_EQ(held == original, c.sameAddress);
        if (result != source.get()) {
            EXPECT_EQ(proxyOf(*source).pParam == nullptr, c.sourceEmpty);
            // The source's end leaves the result whole.
            source.reset();
            EXPECT_EQ(dynamic_cast<const AxDivCtrlData *>(proxyOf(*result).pParam)->vDivStep, div.vDivStep);
        }
    }
}

TEST(ExtParamOwnership, ProxyHoldingADivisionRecord) { checkOwnership<ExtParamProxy>(); }
TEST(ExtParamOwnership, RunControlHoldingADivisionRecord) { checkOwnership<MarkCtrlData>(); }
TEST(ExtParamOwnership, PenHoldingADivisionRecord) { checkOwnership<PenParam>(); }

} // namespace
