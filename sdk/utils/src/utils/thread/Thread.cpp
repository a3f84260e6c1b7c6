/*
 * Runs a Thread object's run() on a boost thread, with cooperative stopping, forced cancellation,
 * joining and queries about threads and processors. start() launches body(), which calls the hooks
 * around run() and publishes the running state in a ThreadImpl. stop() only requests an
 * interruption, which takes effect when the thread reaches an enabled stop point; terminate()
 * cancels through pthreads and makes join() wait for the body's end mark instead of the library.
 * Where both locks are held, handleLock is taken before endLock. The guards at the end switch stop
 * points off and on for the calling thread.
 */
#include "utils/thread/Thread.h"

#include "utils/log/UtilsLog.h"
#include "utils/time/Timer.h"

#include <boost/chrono.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace utils {

namespace {

// Whether start() created the calling thread: only those have stop requests and stop points.
thread_local bool t_startedHere = false;

// Acts on the calling thread alone and does nothing on threads that start() did not create.
void setStopPointSwitch(bool on)
{
    if (!t_startedHere)
        return;
    if (boost::detail::thread_data_base *data = boost::detail::get_current_thread_data())
        data->interrupt_enabled = on;
}


// False when the file cannot be opened or does not begin with a number.
bool readUnsigned(const std::string &path, unsigned long &value)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

} // namespace

struct ThreadImpl
{
    // Guards handle against start() replacing it while another call reads it.
    mutable std::mutex handleLock;
    mutable boost::thread handle;
    std::atomic<std::uint32_t> id{0};
    std::atomic<bool> running{false};
    // From start() until the body has ended, whether or not the handle is still attached.
    std::atomic<bool> bodyActive{false};
    // A cancelled thread never tells the thread library it is done, so its join waits for
    // the body's end here instead.
    std::mutex endLock;
    std::condition_variable ended;
    // Guarded by endLock; set by terminate() and cleared by the next start().
    bool cancelled = false;
};

namespace {

// Clears the body's mark when it ends, a cancellation's unwinding included.
struct BodyActiveReset
{
    ThreadImpl &impl;
    ~BodyActiveReset()
    {
        // Storing the mark under endLock keeps a waiter in join() from missing the notification
        // between its test and its sleep.
        std::lock_guard<std::mutex> lock(impl.endLock);
        impl.bodyActive.store(false, std::memory_order_release);
        impl.ended.notify_all();
    }
};

} // namespace

Thread::Thread()
    : m_impl(new ThreadImpl)
{
}

// The source receives this object's former thread, which then ends with the source.
Thread &Thread::operator=(Thread &&other) noexcept
{
    swap(other);
    return *this;
}

void Thread::swap(Thread &other) noexcept
{
    std::swap(m_impl, other.m_impl);
}

// A subclass's own members are already destroyed here, so a run() that uses them has to be joined
// before, in the subclass's destructor. The qualified call does not reach overrides.
Thread::~Thread()
{
    Thread::stopAndJoin();
    {
        std::lock_guard<std::mutex> lock(m_impl->handleLock);
        if (m_impl->handle.joinable())
            m_impl->handle.detach();
    }
    delete m_impl;
}

// impl is passed separately, so the marks keep going to the ThreadImpl the thread was started with
// even if swap() has exchanged m_impl.
void Thread::body(Thread *self, ThreadImpl *impl)
{
    t_startedHere = true;
    // Declared before the first hook, so that bodyActive is also cleared when beforeThreadStart()
    // refuses and run() is skipped.
    BodyActiveReset reset{*impl};
    if (!self->beforeThreadStart())
        return;
    impl->running.exchange(true);
    impl->id.store(threadID(), std::memory_order_relaxed);
    try {
        self->run();
    } catch (const boost::thread_interrupted &) {
        // A stop point ended run(): the thread ends quietly. A cancellation's forced unwinding
        // is no such exception and passes on.
    }
    // Cleared before the hook, so afterThreadStop() already sees id 0 and not running.
    impl->id.store(0, std::memory_order_relaxed);
    impl->running.exchange(false);
    self->afterThreadStop();
}

SdkError Thread::start()
{
    std::lock_guard<std::mutex> lock(m_impl->handleLock);
    if (m_impl->bodyActive.load(std::memory_order_acquire))
        return SdkError::AlreadyStarted;
    {
        // Taking endLock also waits until the previous body has left its final notification.
        std::lock_guard<std::mutex> end(m_impl->endLock);
        // A cancelled thread cannot be joined through the thread library (see join()).
        if (m_impl->handle.joinable()) {
            if (m_impl->cancelled)
                m_impl->handle.detach();
            else
                m_impl->handle.join();
        }
        m_impl->cancelled = false;
    }
    // Set before the thread exists: a very short body could otherwise clear the mark first and
    // have it set again afterwards, and every later start() would report AlreadyStarted.
    m_impl->bodyActive.store(true, std::memory_order_relaxed);
    try {
        m_impl->handle = boost::thread(&Thread::body, this, m_impl);
    } catch (const boost::thread_resource_error &error) {
        // No body will run to clear the mark, so it is taken back here.
        m_impl->bodyActive.store(false, std::memory_order_relaxed);
        UTILS_LOG(LogLevel::Error, "cannot start a thread: %s", error.what());
        return SdkError::Failed;
    }
    return SdkError::Success;
}

bool Thread::beforeThreadStart()
{
    return true;
}

void Thread::afterThreadStop()
{
}

// Returns at once. The request has no effect on a thread that was detached, as the handle no
// longer refers to it.
void Thread::stop()
{
    std::lock_guard<std::mutex> lock(m_impl->handleLock);
    if (m_impl->handle.joinable())
        m_impl->handle.interrupt();
}

bool Thread::joinable() const
{
    std::lock_guard<std::mutex> lock(m_impl->handleLock);
    return m_impl->handle.joinable();
}

// False when there is nothing to join, when a thread tries to join itself, or when the library's
// join throws.
bool Thread::join() const
{
    {
        // Held only for the test; keeping it through the wait would block stop() and terminate()
        // from other threads.
        std::lock_guard<std::mutex> lock(m_impl->handleLock);
        if (!m_impl->handle.joinable() || m_impl->handle.get_id() == boost::this_thread::get_id())
            return false;
    }
    {
        std::unique_lock<std::mutex> end(m_impl->endLock);
        if (m_impl->cancelled) {
            m_impl->ended.wait(end, [this] { return !m_impl->bodyActive.load(std::memory_order_acquire); });
            // endLock is released before handleLock is taken, because start() and terminate() take
            // them the other way round and could deadlock with this call.
            end.unlock();
            // The thread is past its body and exiting; the system frees it once it has.
            std::lock_guard<std::mutex> lock(m_impl->handleLock);
            if (m_impl->handle.joinable())
                m_impl->handle.detach();
            return true;
        }
    }
    try {
        // Joining is itself an interruption point, so a stop request for the waiting thread ends
        // the wait with an exception, reported as false.
        m_impl->handle.join();
        return true;
    } catch (...) {
        return false;
    }
}

// Lets no library exception out, which the destructor relies on.
void Thread::stopAndJoin()
{
    try {
        if (!Thread::joinable())
            return;
        Thread::stop();
        Thread::join();
    } catch (...) {
    }
}

void Thread::terminate()
{
    UTILS_LOG(LogLevel::Warning, "It's dangerous to terminate a thread, I hope you know what you are doing.");
    std::lock_guard<std::mutex> lock(m_impl->handleLock);
    if (!m_impl->handle.joinable())
        return;
    {
        // The mark is set before the cancellation is sent, so a join() that begins afterwards
        // takes the path that waits for the body's end.
        std::lock_guard<std::mutex> end(m_impl->endLock);
        m_impl->cancelled = true;
    }
    // Only a request: with the default deferred type the thread ends at its next cancellation
    // point.
    pthread_cancel(m_impl->handle.native_handle());
}

bool Thread::isRunning() const
{
    return m_impl->running.load();
}

std::uint32_t Thread::id() const
{
    return m_impl->id.load(std::memory_order_relaxed);
}

void Thread::detach()
{
    std::lock_guard<std::mutex> lock(m_impl->handleLock);
    if (m_impl->handle.joinable())
        m_impl->handle.detach();
}

// Despite being a member, it switches the calling thread's stop points, not those of the thread
// this object started.
void Thread::enableStopPoint(bool on) const
{
    setStopPointSwitch(on);
}

void Thread::sleep(std::uint32_t ms)
{
    Timer::sleep(ms);
}

void Thread::stoppableSleep(std::uint32_t ms)
{
    // A steady clock deadline keeps the duration unaffected by changes of the wall clock. The
    // sleep is an interruption point, so a stop request cuts it short.
    const auto deadline = boost::chrono::steady_clock::now() + boost::chrono::milliseconds(ms);
    boost::this_thread::sleep_until(deadline);
}

// Throws boost::thread_interrupted when a stop was requested and stop points are enabled; body()
// catches it once run() has unwound.
void Thread::setStopPoint()
{
    if (t_startedHere)
        boost::this_thread::interruption_point();
}

// Only looks at the request and leaves it pending, so a later stop point still acts on it.
bool Thread::shouldStop()
{
    return t_startedHere && boost::this_thread::interruption_requested();
}

bool Thread::isStopPointEnabled()
{
    return t_startedHere && boost::this_thread::interruption_enabled();
}

std::uint32_t Thread::threadID()
{
    return static_cast<std::uint32_t>(gettid());
}

std::uint32_t Thread::hardwareConcurrency()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::uint32_t>(online) : 0;
}

// Counts distinct pairs of package and core, since core numbers repeat between packages. Two
// logical processors that both read (0, 0) count as one core. The result is 0 when the information
// cannot be read.
std::uint32_t Thread::physicalConcurrency()
{
    static const std::string kCpuRoot = "/sys/devices/system/cpu/";
    DIR *dir = opendir(kCpuRoot.c_str());
    if (dir == nullptr)
        return 0;
    std::set<std::pair<unsigned long, unsigned long>> cores;
    bool failed = false;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Keeps names such as cpu0 and cpu12, and skips cpu alone and entries such as cpufreq.
        if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0 ||
            name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        const std::string topology = kCpuRoot + name + "/topology/";
        unsigned long package = 0;
        unsigned long core = 0;
        if (!readUnsigned(topology + "physical_package_id", package) || !readUnsigned(topology + "core_id", core)) {
            // One unreadable processor makes the whole result 0 rather than a count that is too
            // low.
            failed = true;
            break;
        }
        cores.emplace(package, core);
    }
    closedir(dir);
    return failed ? 0 : static_cast<std::uint32_t>(cores.size());
}

// Call it from within a catch block, as it needs an exception being handled.
void Thread::rethrowException()
{
    boost::rethrow_exception(boost::current_exception());
}

// Remembers the earlier setting, so guards can be nested: an inner one finds stop points off and
// leaves them off when it ends.
UnstoppableGuard::UnstoppableGuard()
    : m_wasEnabled(Thread::isStopPointEnabled())
{
    if (m_wasEnabled)
        setStopPointSwitch(false);
}

UnstoppableGuard::~UnstoppableGuard()
{
    setStopPointSwitch(m_wasEnabled);
}

// Reopens stop points inside an UnstoppableGuard's scope, but only if they were on before that
// guard; code that ran unstoppable from the start stays so.
StoppableGuard::StoppableGuard(const UnstoppableGuard &outer)
{
    if (outer.wasEnabled())
        setStopPointSwitch(true);
}

StoppableGuard::~StoppableGuard()
{
    // Returns to the outer guard's state, which is off in either case; the outer guard then
    // restores the original setting.
    setStopPointSwitch(false);
}

} // namespace utils
