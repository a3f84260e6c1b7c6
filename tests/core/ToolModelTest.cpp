/*
 * Verifies the data behind the tool panels: positions with individually valid axes, the user's
 * settings, the machine's live state, and the model that ties them together. The main rule is that
 * setters signal real changes only, as a rule naming the sender, so that a view can ignore a
 * change it made itself. State changes may come from a worker thread and must reach the receiver
 * on the GUI thread through the event queue. Signals are counted with QSignalSpy, and the running
 * totals in a test build on one another, so inserting a call shifts the later numbers.
 */
#include "core/LaserEvent.h"
#include "core/ToolModel.h"
#include "core/ToolModelView.h"
#include "document/DeviceDefinition.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include <cmath>
#include <limits>
#include <thread>

namespace {

// The value is compared only when the axis is expected to be valid and is; an invalid axis may
// hold any number, and a second failure about it would only distract.
void expectAxis(const OptionalFloat &axis, bool valid, float value = 0.0f)
{
    EXPECT_EQ(axis.valid, valid);
    if (valid && axis.valid) {
        EXPECT_FLOAT_EQ(axis.value, value);
    }
}

// Records the LaserEvents the model sends, and on which thread they arrive.
class EventRecorder : public QObject
{
    Q_OBJECT
public:
    // Takes just the two event types the model sends. Everything else goes to QObject::event,
    // which QObject needs for its own work, such as queued slot calls.
    bool event(QEvent *e) override
    {
        const int type = static_cast<int>(e->type());
        if (type != 1039 && type != 1040)
            return QObject::event(e);
        // An event of another class is recorded with a null argument, so the three lists stay the
        // same length and an index means the same event in each.
        auto *withArg = dynamic_cast<LaserEvent_Arg *>(e);
        types << type;
        args << (withArg ? withArg->arg : nullptr);
        threads << QThread::currentThread();
        // Emitted after the lists are filled, so a test woken by this signal finds the event
        // already recorded.
        emit received();
        return true;
    }
    QList<int> types;
    QList<void *> args;
    QList<QThread *> threads;
signals:
    void received();
};

// A view is a QObject like the panels, since a refresh names its sender by that pointer.
class CountingView : public QObject, public ToolModelView
{
public:
    // Leaves out a refresh that names this view as its sender. A null sender matches no view, so
    // it counts everywhere.
    void toolModelUpdated(QObject *sender) override
    {
        if (sender != this)
            ++refreshes;
    }
    int refreshes = 0;
};

} // namespace

// Axes not given to a constructor are invalid, not zero. Sum and difference yield an axis only
// where both operands have it: 30 + 3 gives z = 33, but u is lost because xyz lacks it, even
// though a holds 40.
TEST(AxisPosition, ConstructorsAndArithmetic)
{
    const AxisPosition xy(1, 2);
    expectAxis(xy.x, true, 1);
    expectAxis(xy.y, true, 2);
    expectAxis(xy.z, false);
    expectAxis(xy.u, false);
    const AxisPosition xyz(1, 2, 3);
    expectAxis(xyz.z, true, 3);
    expectAxis(xyz.u, false);

    const AxisPosition a(10, 20, 30, 40);
    const AxisPosition d = AxisPosition::difference(a, xy);
    expectAxis(d.x, true, 9);
    expectAxis(d.y, true, 18);
    expectAxis(d.z, false); // invalid in one operand
    const AxisPosition s = AxisPosition::sum(a, xyz);
    expectAxis(s.z, true, 33);
    expectAxis(s.u, false);

    AxisPosition cleared = a;
    cleared.clear();
    expectAxis(cleared.x, false);
    expectAxis(cleared.u, false);
}

// assignChanged() copies the valid axes of the source into the target and tells whether that
// altered anything. Axes the source lacks are neither compared nor cleared.
TEST(AxisPosition, AssignChangedCopiesOnlyRealChanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char *name; AxisPosition target; AxisPosition source; bool changed; };
    // x still stores 5 but is marked invalid, so comparing values alone would miss the change; the
    // flag has to be compared too.
    AxisPosition invalidFive(5, 0);
    invalidFive.x.valid = false;
    const Case cases[] = {
        {"same values", AxisPosition(1, 2, 3, 4), AxisPosition(1, 2), false},
        {"one axis differs", AxisPosition(1, 2, 3, 4), AxisPosition(1, 3), true},
        {"invalid target axis holding the value", invalidFive, AxisPosition(5, 0), true},
        {"NaN always differs", AxisPosition(nan, 0), AxisPosition(nan, 0), true},
        {"empty source", AxisPosition(1, 2), AxisPosition(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the table is const and the call writes to its first argument.
        AxisPosition target = c.target;
        EXPECT_EQ(AxisPosition::assignChanged(target, c.source), c.changed);
        if (c.source.x.valid) {
            EXPECT_TRUE(target.x.valid);
        }
        EXPECT_EQ(target.z.valid, c.target.z.valid); // axes the source lacks stay
    }
}

TEST(ToolSettings, SettersEmitOnlyOnChange)
{
    ToolSettings settings;
    QObject widget;
    QSignalSpy spy(&settings, &ToolSettings::updated);

    settings.setJogSpeed(12.5f, &widget);
    settings.setJogSpeed(12.5f, &widget);
    EXPECT_EQ(spy.count(), 1);
    // The signal carries the object passed to the setter, which is how receivers recognise their
    // own change.
    EXPECT_EQ(spy.at(0).at(0).value<QObject *>(), &widget);

    settings.setFirePower(std::numeric_limits<float>::quiet_NaN(), &widget);
    settings.setFirePower(std::numeric_limits<float>::quiet_NaN(), &widget);
    // NaN is unequal even to itself, so the repeated call signals as well: 1 + 2 = 3.
    EXPECT_EQ(spy.count(), 3); // NaN counts as a change every time

    settings.setContinuousJog(false, &widget); // the default
    EXPECT_EQ(spy.count(), 3);
    settings.setContinuousJog(true, &widget);
    EXPECT_EQ(spy.count(), 4);

    settings.setTargetPosition(AxisPosition(0, 0, 0, 0), &widget); // the default
    EXPECT_EQ(spy.count(), 4);
    // Moves x from 0 to 5 and signals once; the repeated call finds 5 already there.
    settings.setTargetX(5, &widget);
    settings.setTargetX(5, &widget);
    EXPECT_EQ(spy.count(), 5);
    expectAxis(settings.targetPosition().x, true, 5);
    EXPECT_TRUE(settings.moveFromOrigin());
}

TEST(ToolState, PositionSettersEmitOnceAndOnlyOnChange)
{
    ToolState state;
    QObject protocol;
    QSignalSpy spy(&state, &ToolState::updated);

    // Writes the machine and the work position together. Signalling per position would refresh the
    // views twice for one report.
    state.setPosition(AxisPosition(3, 4), &protocol);
    EXPECT_EQ(spy.count(), 1); // both positions changed, one signal
    for (int space : {PositionSpace::Machine, PositionSpace::Work}) {
        const AxisPosition p = state.positionOf(space);
        expectAxis(p.x, true, 3);
        expectAxis(p.y, true, 4);
        // Positions start at a valid zero on all axes, and an update without z leaves that in
        // place.
        expectAxis(p.z, true, 0); // untouched
    }
    state.setPosition(AxisPosition(3, 4), &protocol);
    EXPECT_EQ(spy.count(), 1);

    // Neither the unknown space 3 nor the relative one has a stored position, so both calls are
    // ignored without a signal.
    state.setPositionIn(AxisPosition(9, 9), 3, &protocol);
    state.setPositionIn(AxisPosition(9, 9), PositionSpace::Relative, &protocol);
    EXPECT_EQ(spy.count(), 1);
    // Only x differs, 7 against 3, which is enough for a signal. The machine position must not
    // follow.
    state.setPositionIn(AxisPosition(7, 4), PositionSpace::Work, &protocol);
    EXPECT_EQ(spy.count(), 2);
    expectAxis(state.positionOf(PositionSpace::Machine).x, true, 3);

    // The relative space is measured from the current position, so its own position reads as zero
    // on every axis.
    const AxisPosition zero = state.positionOf(PositionSpace::Relative);
    expectAxis(zero.x, true, 0);
    expectAxis(zero.u, true, 0);

    state.setFiring(true, &protocol);
    state.setFiring(true, &protocol);
    state.setCoolantOn(false, &protocol);
    state.setVacuumOn(true, &protocol);
    // Two more than before: firing and vacuum each changed once, while the repeated firing call
    // and the coolant, already off, added nothing.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(state.isFiring());
    EXPECT_FALSE(state.coolantOn());
    EXPECT_TRUE(state.vacuumOn());
}

TEST(ToolState, FirePowerEmitsOnChangeAndTheOriginFlagNever)
{
    ToolState state;
    QObject protocol;
    QSignalSpy spy(&state, &ToolState::updated);

    state.setFirePower(40.0f, &protocol);
    state.setFirePower(40.0f, &protocol);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(state.firePower(), 40.0f);

    EXPECT_FALSE(state.originChanged());
    // Takes no sender and emits nothing, so code that depends on this flag has to ask for it.
    state.setOriginChanged(true);
    EXPECT_TRUE(state.originChanged());
    state.setOriginChanged(false);
    EXPECT_FALSE(state.originChanged());
    EXPECT_EQ(spy.count(), 1);
}

// Going to relative subtracts the current position in the source space, and coming back adds the
// one in the target space. Machine and work differ by the work offset. For x = 1: machine to
// relative is 1 - 100 = -99, work to machine 1 + 40 = 41, relative to work 1 + 60 = 61. An unknown
// space returns the input unchanged.
TEST(ToolState, ConvertPositionBetweenSpaces)
{
    ToolState state;
    state.setPositionIn(AxisPosition(100, 50, 10, 0), PositionSpace::Machine, nullptr);
    // Machine z is 10 and work z is 5 while the z offset is 0, so the z results reveal which
    // position was used: 3 - 10 = -7 against 3 - 5 = -2.
    state.setPositionIn(AxisPosition(60, 30, 5, 0), PositionSpace::Work, nullptr);
    state.setWorkOffset(AxisPosition(40, 20), nullptr); // Z and U keep their zero

    using namespace PositionSpace;
    const AxisPosition p(1, 2, 3, 4);
    const AxisPosition noZ(1, 2);
    struct Case { const char *name; AxisPosition in; int from; int to; AxisPosition expected; };
    const Case cases[] = {
        {"same space", p, Work, Work, p},
        {"unknown target", p, Machine, 7, p},
        {"machine to relative", p, Machine, Relative, AxisPosition(-99, -48, -7, 4)},
        {"work to relative", p, Work, Relative, AxisPosition(-59, -28, -2, 4)},
        {"unknown to relative", p, 9, Relative, p},
        {"relative to machine", p, Relative, Machine, AxisPosition(101, 52, 13, 4)},
        {"work to machine", p, Work, Machine, AxisPosition(41, 22, 3, 4)},
        {"relative to work", p, Relative, Work, AxisPosition(61, 32, 8, 4)},
        {"machine to work", p, Machine, Work, AxisPosition(-39, -18, 3, 4)},
        {"axis unknown in the input stays unknown", noZ, Work, Machine, AxisPosition(41, 22)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AxisPosition r = state.convertPosition(c.in, c.from, c.to);
        expectAxis(r.x, c.expected.x.valid, c.expected.x.value);
        expectAxis(r.y, c.expected.y.valid, c.expected.y.value);
        expectAxis(r.z, c.expected.z.valid, c.expected.z.value);
        expectAxis(r.u, c.expected.u.valid, c.expected.u.value);
    }
}

TEST(ToolModel, StateChangesFromAWorkerReachTheGuiThreadQueued)
{
    ToolModel model;
    // Links the signals of settings and state to the event sending; the receiver is set separately
    // below, and both are in place before the worker starts.
    model.connectNotifications();
    EventRecorder recorder;
    setLaserEventReceiver(&recorder);
    QObject protocol;
    QSignalSpy emitted(model.state(), &ToolState::updated);
    QSignalSpy arrived(&recorder, &EventRecorder::received);

    std::thread worker([&] {
        model.state()->setPosition(AxisPosition(1, 2), &protocol);
        model.state()->setPosition(AxisPosition(1, 2), &protocol); // no change
    });
    // Joining first means the counts are read when the worker can no longer change them. The
    // signal itself was emitted on the worker, so the spy has it already, while the event still
    // waits in the queue.
    worker.join();
    EXPECT_EQ(emitted.count(), 1);
    EXPECT_TRUE(recorder.types.isEmpty()); // queued: nothing before the event loop runs

    // Runs the event loop until the recorder has the event, for at most five seconds.
    ASSERT_TRUE(arrived.wait(5000));
    EXPECT_EQ(recorder.types, QList<int>{1040});
    // value(0) gives a default for an empty list, so a missing event shows as a failed check
    // instead of an assertion inside Qt.
    EXPECT_EQ(recorder.args.value(0), &protocol);
    EXPECT_EQ(recorder.threads.value(0), QThread::currentThread());

    // Settings changes on the GUI thread arrive directly as 1039; a null sender sends nothing.
    model.settings()->setJogSpeed(5, &protocol);
    // The speed really changes here, from 5 to 6, so it is the null sender that suppresses the
    // event.
    model.settings()->setJogSpeed(6, nullptr);
    EXPECT_EQ(recorder.types, (QList<int>{1040, 1039}));
    // The receiver is registered globally but the recorder is local, so the pointer must be
    // cleared before the recorder goes out of scope.
    setLaserEventReceiver(nullptr);
}

TEST(ToolModel, NotifyViewsSkipsTheSenderAndForgetsDestroyedViews)
{
    ToolModel model;
    // Allocated on the heap so that it can be destroyed in mid-test while the model and b live on.
    auto *a = new CountingView;
    CountingView b;
    model.registerView(a);
    model.registerView(&b);

    model.notifyViews(a);
    EXPECT_EQ(a->refreshes, 0);
    EXPECT_EQ(b.refreshes, 1);
    model.notifyViews(nullptr);
    EXPECT_EQ(a->refreshes, 1);
    EXPECT_EQ(b.refreshes, 2);

    // The view is taken off the list before its deletion, so the next notification reaches b
    // alone.
    model.unregisterView(a);
    delete a;
    model.notifyViews(nullptr);
    EXPECT_EQ(b.refreshes, 3);
    // b is declared after the model and so is destroyed before it; removing it here keeps the
    // model from holding a pointer to a dead view.
    model.unregisterView(&b);
}


TEST(ToolSettings, LoadAndSaveTheDeviceJogSettingsWithoutSignals)
{
    // The two flags are the reverse of the ToolSettings defaults, so the checks after loading
    // cannot pass on values that were there from the start.
    DeviceDefinition device;
    device.MoveJogDistance = 2.5f;
    device.MoveJogZDistance = 0.5f;
    device.MoveJogSpeed = 40.0f;
    device.MoveJogZSpeed = 4.0f;
    device.ToolPower = 12.0f;
    device.MoveJogFromOrigin = false;
    device.JogContinuous = true;

    ToolSettings settings;
    QSignalSpy spy(&settings, &ToolSettings::updated);
    settings.loadFromDevice(&device);
    // Loading fills all the fields silently; a signal here would make the views treat it as a
    // user's change.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FLOAT_EQ(settings.jogDistance(), 2.5f);
    EXPECT_FLOAT_EQ(settings.jogZDistance(), 0.5f);
    EXPECT_FLOAT_EQ(settings.jogSpeed(), 40.0f);
    EXPECT_FLOAT_EQ(settings.jogZSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(settings.firePower(), 12.0f);
    EXPECT_FALSE(settings.moveFromOrigin());
    EXPECT_TRUE(settings.continuousJog());

    settings.setJogSpeed(55.0f, nullptr);
    // A fresh definition, so the values checked below can only have come from saveToDevice(): 55
    // is the edited speed and 12 the power loaded from the first device.
    DeviceDefinition other;
    settings.saveToDevice(&other);
    EXPECT_FLOAT_EQ(other.MoveJogSpeed, 55.0f);
    EXPECT_FLOAT_EQ(other.ToolPower, 12.0f);
    EXPECT_FALSE(other.MoveJogFromOrigin); // kept and written back unchanged
    EXPECT_TRUE(other.JogContinuous);
    settings.loadFromDevice(nullptr); // no device: nothing changes
    EXPECT_FLOAT_EQ(settings.jogSpeed(), 55.0f);
}

#include "ToolModelTest.moc"
