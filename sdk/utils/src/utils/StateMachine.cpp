#include "utils/StateMachine.h"

#include <algorithm>
#include <utility>

namespace {

void ignoreChange(const std::shared_ptr<StateBase> &, const std::shared_ptr<StateBase> &) {}

} // namespace

TransitionRoute::TransitionRoute(Action routeAction, const std::shared_ptr<StateBase> &routeTarget)
    : action(routeAction), target(routeTarget)
{
}

bool TransitionRoute::defaultAction(const std::shared_ptr<EventBase> &, const std::shared_ptr<StateBase> &,
                                    const std::shared_ptr<StateBase> &)
{
    return true;
}

bool ActionBase::doAction(const std::shared_ptr<StateBase> &, const std::shared_ptr<StateBase> &)
{
    return true;
}

StateBase::StateBase(const StateBase &other) : std::enable_shared_from_this<StateBase>()
{
    other.m_routeLock.lockShared();
    m_routes = other.m_routes;
    other.m_routeLock.unlockShared();
}

StateBase &StateBase::operator=(const StateBase &other)
{
    if (this == &other)
        return *this;
    // Copy out first, so two states assigned to each other never hold both locks.
    other.m_routeLock.lockShared();
    auto routes = other.m_routes;
    other.m_routeLock.unlockShared();
    m_routeLock.lock();
    m_routes = std::move(routes);
    m_routeLock.unlock();
    return *this;
}

StateBase::~StateBase() = default;

void StateBase::addTransition(std::uint32_t eventId, const std::shared_ptr<StateBase> &target,
                              TransitionRoute::Action action)
{
    const TransitionRoute route = action ? TransitionRoute(action, target) : TransitionRoute(TransitionRoute{}.action, target);
    m_routeLock.lock();
    m_routes.emplace(eventId, route); // keeps an existing route for the identifier
    m_routeLock.unlock();
}

std::shared_ptr<StateBase> StateBase::triggered(const std::shared_ptr<EventBase> &event)
{
    std::shared_ptr<StateBase> self = shared_from_this();
    m_routeLock.lockShared();
    const auto found = m_routes.find(event->id());
    if (found == m_routes.end()) {
        m_routeLock.unlockShared();
        return {};
    }
    const TransitionRoute route = found->second;
    m_routeLock.unlockShared();

    std::shared_ptr<StateBase> target = route.target.lock();
    if (target && route.action && route.action(event, self, target))
        return target;
    return {};
}

StateMachine::StateMachine() : m_callback(&ignoreChange) {}

StateMachine::StateMachine(const StateMachine &other) : m_callback(other.m_callback)
{
    other.m_listLock.lockShared();
    m_states = other.m_states;
    other.m_listLock.unlockShared();
    other.m_currentLock.lockShared();
    m_current = other.m_current;
    other.m_currentLock.unlockShared();
}

StateMachine &StateMachine::operator=(const StateMachine &other)
{
    if (this == &other)
        return *this;
    other.m_listLock.lockShared();
    auto states = other.m_states;
    other.m_listLock.unlockShared();
    other.m_currentLock.lockShared();
    auto current = other.m_current;
    other.m_currentLock.unlockShared();

    m_callback = other.m_callback;
    m_listLock.lock();
    m_states = std::move(states);
    m_listLock.unlock();
    m_currentLock.lock();
    m_current = std::move(current);
    m_currentLock.unlock();
    return *this;
}

void StateMachine::setStateCallback(StateCallback callback)
{
    m_callback = callback ? callback : &ignoreChange;
}

void StateMachine::addState(const std::shared_ptr<StateBase> &state)
{
    // Upgrade ownership lets readers in during the search and keeps other adders out until
    // the append, so the same state cannot slip in twice.
    m_listLock.lockUpgrade();
    if (std::find(m_states.begin(), m_states.end(), state) != m_states.end()) {
        m_listLock.unlockUpgrade();
        return;
    }
    m_listLock.unlockUpgradeAndLock();
    m_states.push_back(state);
    m_listLock.unlock();
}

void StateMachine::setInitialState(const std::shared_ptr<StateBase> &state)
{
    m_currentLock.lock();
    m_current = state;
    m_currentLock.unlock();
}

std::shared_ptr<StateBase> StateMachine::currentState() const
{
    m_currentLock.lockShared();
    std::shared_ptr<StateBase> current = m_current;
    m_currentLock.unlockShared();
    return current;
}

void StateMachine::triggerEvent(const std::shared_ptr<EventBase> &event)
{
    // Upgrade ownership while deciding: readers go on, a second trigger waits, and the
    // current state cannot change between the decision and the write.
    m_currentLock.lockUpgrade();
    if (!m_current) {
        m_currentLock.unlockUpgrade();
        return;
    }
    std::shared_ptr<StateBase> next;
    try {
        next = m_current->triggered(event);
    } catch (...) {
        m_currentLock.unlockUpgrade();
        throw;
    }
    if (!next) {
        m_currentLock.unlockUpgrade();
        return;
    }
    m_currentLock.unlockUpgradeAndLock();
    std::shared_ptr<StateBase> previous = std::exchange(m_current, next);
    m_currentLock.unlockAndLockShared();
    try {
        m_callback(next, previous);
    } catch (...) {
        m_currentLock.unlockShared();
        throw;
    }
    m_currentLock.unlockShared();
}

SdkError StateMachine::load()
{
    return SdkError::Success;
}

void StateMachine::unload() {}
