#pragma once

// A small event-driven state machine, safe to call from any thread. States are owned by
// shared pointers; each maps event identifiers to one route (an action that may refuse and a
// weakly held target). The machine keeps its states alive in a list and reports every change
// of its current state to a callback.
//
// The callback runs while triggerEvent still holds the current state shared: it may call
// currentState, but not setInitialState on the same machine.

#include "utils/functional/SdkError.h"
#include "utils/thread/SharedMutex.h"
#include "utils_export.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

class StateBase;

class UTILS_EXPORT EventBase
{
public:
    explicit EventBase(std::uint32_t id) : m_id(id) {}
    virtual ~EventBase() = default;

    std::uint32_t id() const { return m_id; }

private:
    std::uint32_t m_id;
};

struct UTILS_EXPORT TransitionRoute
{
    using Action = bool (*)(const std::shared_ptr<EventBase> &event,
                            const std::shared_ptr<StateBase> &from,
                            const std::shared_ptr<StateBase> &to);

    explicit TransitionRoute(Action routeAction = &TransitionRoute::defaultAction,
                             const std::shared_ptr<StateBase> &routeTarget = {});

    Action action;
    std::weak_ptr<StateBase> target;

private:
    static bool defaultAction(const std::shared_ptr<EventBase> &event,
                              const std::shared_ptr<StateBase> &from,
                              const std::shared_ptr<StateBase> &to);
};

class UTILS_EXPORT ActionBase
{
public:
    virtual bool doAction(const std::shared_ptr<StateBase> &from, const std::shared_ptr<StateBase> &to);
};

class UTILS_EXPORT StateBase : public std::enable_shared_from_this<StateBase>
{
public:
    StateBase() = default;
    // A copy has the same routes, a lock of its own and no owner yet.
    StateBase(const StateBase &other);
    StateBase &operator=(const StateBase &other);
    virtual ~StateBase();

    // The first route added for an identifier stays; later ones are dropped. A null action
    // lets the transition always happen.
    void addTransition(std::uint32_t eventId, const std::shared_ptr<StateBase> &target,
                       TransitionRoute::Action action);

    // The state the event leads to, or empty when there is no route, its target is gone or
    // its action refuses. Throws std::bad_weak_ptr when this state has no shared owner.
    virtual std::shared_ptr<StateBase> triggered(const std::shared_ptr<EventBase> &event);

private:
    std::map<std::uint32_t, TransitionRoute> m_routes;
    mutable utils::SharedMutex m_routeLock;
};

class UTILS_EXPORT StateMachine
{
public:
    using StateCallback = void (*)(const std::shared_ptr<StateBase> &next,
                                   const std::shared_ptr<StateBase> &previous);

    StateMachine();
    // A copy shares the states, the current one and the callback, with locks of its own.
    StateMachine(const StateMachine &other);
    StateMachine &operator=(const StateMachine &other);

    void setStateCallback(StateCallback callback);
    void addState(const std::shared_ptr<StateBase> &state);
    void setInitialState(const std::shared_ptr<StateBase> &state);
    std::shared_ptr<StateBase> currentState() const;
    void triggerEvent(const std::shared_ptr<EventBase> &event);

private:
    static SdkError load();
    static void unload();

    StateCallback m_callback;
    mutable utils::SharedMutex m_listLock;
    mutable utils::SharedMutex m_currentLock;
    std::list<std::shared_ptr<StateBase>> m_states;
    std::shared_ptr<StateBase> m_current;
};
