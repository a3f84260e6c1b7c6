#include "document/undo/UndoChangeCutSetting.h"

#include "core/LaserEvent.h"
#include "document/CutSetting.h"

#include <QCoreApplication>
#include <QDebug>

#include <type_traits>

namespace {

constexpr const char *kTrContext = "UndoChangeCutSetting";
constexpr const char *kUnnamedField = "Set cut ???";

// The kind of value a field carries, which is also the kind of the constructor that may set it.
enum class Kind { Text, Int, Float, Bool };

// Where a field lives: a member of a pass or of the layer.
using Member = std::variant<int32_t SubLayer::*, float SubLayer::*, bool SubLayer::*,
                            int32_t CutSetting::*, float CutSetting::*, bool CutSetting::*,
                            QString CutSetting::*>;

struct FieldSlot
{
    CutSettingField::Id id;
    Kind kind;
    Member member;
    const char *name;
};

using namespace CutSettingField;

// Ids 27, 46 to 50 and 55 stand for no single field and have no row.
const FieldSlot kFields[] = {
    {Type, Kind::Int, &SubLayer::type, "Set cut type"},
    {Name, Kind::Text, &CutSetting::name, "Set cut name"},
    {MinPower, Kind::Float, &SubLayer::minPower, "Set cut min power"},
    {MaxPower, Kind::Float, &SubLayer::maxPower, "Set cut max power"},
    {DefaultPower1, Kind::Bool, &SubLayer::defaultPower1, "Set cut default power"},
    {MinPower2, Kind::Float, &SubLayer::minPower2, "Set cut min power 2"},
    {MaxPower2, Kind::Float, &SubLayer::maxPower2, "Set cut max power 2"},
    {DefaultPower2, Kind::Bool, &SubLayer::defaultPower2, "Set cut default power 2"},
    {Speed, Kind::Float, &SubLayer::speed, "Set cut speed"},
    {DefaultSpeed, Kind::Bool, &SubLayer::defaultSpeed, "Set cut default speed"},
    {Kerf, Kind::Float, &SubLayer::kerf, "Set cut kerf offset"},
    {ZOffset, Kind::Float, &SubLayer::zOffset, "Set cut Z Offset"},
    {UOffset, Kind::Float, &SubLayer::uOffset, "Set cut U Offset"},
    {Overcut, Kind::Float, &SubLayer::overcut, "Set over-cut distance"},
    {CutSettingField::ScanOpt, Kind::Int, &SubLayer::scanOpt, "Set scan optimization"},
    {GlobalRepeat, Kind::Int, &CutSetting::globalRepeat, "Set cut repeat count"},
    {Frame, Kind::Bool, &CutSetting::frame, "Set cut frame flag"},
    {DoOutput, Kind::Bool, &CutSetting::doOutput, "Set cut output flag"},
    {Hide, Kind::Bool, &CutSetting::hide, "Set cut hide flag"},
    {RunBlower, Kind::Bool, &SubLayer::runBlower, "Set cut run blower flag"},
    {AutoBlower, Kind::Bool, &SubLayer::autoBlower, "Set cut automatic blower flag"},
    {Bidir, Kind::Bool, &SubLayer::bidir, "Set cut bidirectional flag"},
    {CrossHatch, Kind::Bool, &SubLayer::crossHatch, "Set cut cross-hatch flag"},
    {Overscan, Kind::Bool, &SubLayer::overscan, kUnnamedField},
    {OverscanPercent, Kind::Float, &SubLayer::overscanPercent,
     "Set cut overscan percentage"},
    {DotWidth, Kind::Float, &SubLayer::dotWidth, "Set cut dot width"},
    {UseDotCorrection, Kind::Bool, &SubLayer::useDotCorrection, "Set cut dot correction"},
    {FloodFill, Kind::Bool, &SubLayer::floodFill, "Set cut flood-fill flag"},
    {EnableLaser1, Kind::Bool, &SubLayer::enableLaser1, "Set enable laser 1 flag"},
    {EnableLaser2, Kind::Bool, &SubLayer::enableLaser2, "Set enable laser 2 flag"},
    {NumPasses, Kind::Int, &SubLayer::numPasses, "Set cut passes"},
    {ZPerPass, Kind::Float, &SubLayer::zPerPass, "Set cut z-move per pass"},
    {AnglePerPass, Kind::Float, &SubLayer::anglePerPass, "Set cut angle per pass"},
    {AutoRotate, Kind::Bool, &SubLayer::autoRotate, "Set auto-rotate flag"},
    {Interval, Kind::Float, &SubLayer::interval, "Set scan interval"},
    {Angle, Kind::Float, &SubLayer::angle, "Set scan angle"},
    {Negative, Kind::Bool, &CutSetting::negative, "Set scan negative flag"},
    {PassThrough, Kind::Bool, &CutSetting::passThrough, "Set scan pass-through flag"},
    {CutSettingField::DitherMode, Kind::Int, &CutSetting::ditherMode, "Set scan mode"},
    {Dpi, Kind::Float, &CutSetting::dpi, "Set scan DPI"},
    {LeadIn, Kind::Bool, &SubLayer::leadIn, "Set Lead-In"},
    {LeadOut, Kind::Bool, &SubLayer::leadOut, "Set Lead-Out"},
    {LeadAngle, Kind::Float, &SubLayer::leadAngle, "Set Lead Angle"},
    {LeadLength, Kind::Float, &SubLayer::leadLength, "Set Lead Length"},
    {CutSettingField::LeadStyle, Kind::Int, &SubLayer::leadStyle, "Set Lead Style"},
    {UsePen, Kind::Bool, &CutSetting::usePen, kUnnamedField},
    // The pass stores whole hertz; the editors hand the value over as a number with a fraction.
    {Frequency, Kind::Float, &SubLayer::frequency, "Set Frequency"},
    {QPulse, Kind::Float, &SubLayer::QPulseWidth, "Set Q-Pulse Width"},
    // Named by the direction of the change, in name().
    {LibraryLink, Kind::Text, &CutSetting::LinkPath, nullptr},
};

const FieldSlot *findField(CutSettingField::Id id)
{
    for (const FieldSlot &slot : kFields) {
        if (slot.id == id)
            return &slot;
    }
    return nullptr;
}

template<typename M>
struct MemberOf;
template<typename T, typename C>
struct MemberOf<T C::*>
{
    using Value = T;
    using Owner = C;
};

// The record that holds a field of type `Owner`: pass `subLayer` or the layer itself.
template<typename Owner>
Owner &recordOf(CutSetting &setting, int32_t subLayer)
{
    if constexpr (std::is_same_v<Owner, SubLayer>) {
        Q_ASSERT(subLayer >= 0 && subLayer < setting.subLayers.size());
        return setting.subLayers[subLayer]; // detaches a pass list shared with a copy
    } else {
        return setting;
    }
}

template<typename Value, typename Carried>
Value fromFieldValue(const Carried &value)
{
    if constexpr (std::is_same_v<Value, int32_t>) {
        // A whole-number field carried as a float keeps its integer part only.
        if (const float *f = std::get_if<float>(&value))
            return static_cast<int32_t>(*f);
    }
    return std::get<Value>(value);
}

} // namespace

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field,
                                           const QString &text, int32_t subLayer)
    : setting(setting), field(field), newText(text), subLayer(subLayer)
{
    construct();
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field,
                                           int32_t value, int32_t subLayer)
    : setting(setting), field(field), newValue(value), subLayer(subLayer)
{
    construct();
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field,
                                           float value, int32_t subLayer)
    : setting(setting), field(field), newValue(value), subLayer(subLayer)
{
    construct();
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field,
                                           bool value, int32_t subLayer)
    : setting(setting), field(field), newValue(value), subLayer(subLayer)
{
    construct();
}

void UndoChangeCutSetting::construct()
{
    Q_ASSERT(setting);
    checkSubLayer();

    // The constructor's kind follows from the value it stored; the string one stores none.
    static constexpr Kind kKindOfValue[] = {Kind::Text, Kind::Int, Kind::Float, Kind::Bool};
    static constexpr const char *kKindWord[] = {"string", "int", "float", "bool"};
    const size_t kindIndex = newValue.index();

    const FieldSlot *slot = findField(field);
    if (slot) {
        std::visit(
            [&](auto member) {
                using Field = MemberOf<decltype(member)>;
                const auto &current = recordOf<typename Field::Owner>(*setting, subLayer).*member;
                if constexpr (std::is_same_v<typename Field::Value, QString>)
                    oldText = current;
                else if (slot->kind == Kind::Float)
                    oldValue = static_cast<float>(current);
                else
                    oldValue = current;
            },
            slot->member);
    }

    accepted = slot && slot->kind == kKindOfValue[kindIndex];
    if (!accepted) {
        qDebug().noquote() << QStringLiteral("UndoCutSetting constructor invalid %1 of type")
                                  .arg(QLatin1String(kKindWord[kindIndex]))
                           << int32_t(field);
    }
    redo();
}

void UndoChangeCutSetting::checkSubLayer()
{
    const qsizetype count = setting->subLayers.size();
    Q_ASSERT(count > 0);
    // A negative index is as far outside the pass list as one past its end: the layer table's
    // callers hand over a plain tab index.
    if (subLayer < 0 || subLayer >= count) {
        qDebug().noquote() << QStringLiteral("Sub layer %1 specified, but max is %2")
                                  .arg(subLayer)
                                  .arg(count - 1);
        subLayer = 0;
    }
}

UndoChangeCutSetting *UndoChangeCutSetting::toValueOf(CutSetting *setting, CutSettingField::Id field,
                                                     const CutSetting &source, int32_t subLayer)
{
    const FieldSlot *slot = findField(field);
    if (!slot)
        return nullptr;
    // A pass the source does not have reads as its first one, as checkSubLayer would take it.
    const int32_t pass = subLayer >= 0 && subLayer < source.subLayers.size() ? subLayer : 0;
    return std::visit(
        [&](auto member) -> UndoChangeCutSetting * {
            using Field = MemberOf<decltype(member)>;
            using Value = typename Field::Value;
            const Value &value = [&]() -> const Value & {
                if constexpr (std::is_same_v<typename Field::Owner, SubLayer>)
                    return source.subLayers.at(pass).*member;
                else
                    return source.*member;
            }();
            if constexpr (std::is_same_v<Value, QString>)
                return new UndoChangeCutSetting(setting, field, value, subLayer);
            else if (slot->kind == Kind::Float)
                return new UndoChangeCutSetting(setting, field, static_cast<float>(value), subLayer);
            else
                return new UndoChangeCutSetting(setting, field, value, subLayer);
        },
        slot->member);
}

QString UndoChangeCutSetting::name() const
{
    const FieldSlot *slot = findField(field);
    if (!slot)
        return QCoreApplication::translate(kTrContext, kUnnamedField);
    if (field == CutSettingField::LibraryLink) {
        return newText.isEmpty()
            ? QCoreApplication::translate(kTrContext, "Unlink from cut library")
            : QCoreApplication::translate(kTrContext, "Link with cut library");
    }
    return QCoreApplication::translate(kTrContext, slot->name);
}

void UndoChangeCutSetting::undo()
{
    apply(oldValue, oldText);
}

void UndoChangeCutSetting::redo()
{
    checkSubLayer();
    apply(newValue, newText);
}

void UndoChangeCutSetting::apply(const FieldValue &value, const QString &text)
{
    const FieldSlot *slot = findField(field);
    if (!accepted || !slot)
        return;

    std::visit(
        [&](auto member) {
            using Field = MemberOf<decltype(member)>;
            auto &target = recordOf<typename Field::Owner>(*setting, subLayer).*member;
            if constexpr (std::is_same_v<typename Field::Value, QString>)
                target = text;
            else
                target = fromFieldValue<typename Field::Value>(value);
        },
        slot->member);
    if (field == CutSettingField::LibraryLink)
        setting->linkChanged = true;

    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEventArg(LaserEventType::ShowCutSetting, setting);
    if (slot->kind == Kind::Text)
        sendLaserEvent(LaserEventType::CutListChanged);
}
