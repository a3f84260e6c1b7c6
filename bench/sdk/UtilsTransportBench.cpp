// The Modbus slave and the serial port beside their floors: Modbus TCP requests served to
// libmodbus's own client over loopback, beside a bare modbus_receive/modbus_reply loop; serial
// reads over a pseudo-terminal pair, flat out beside pyserial reading the same stream, and the
// reader's CPU share at 115200 baud's 11,520 bytes a second.
#include "utils/network/ModbusSlave.h"
#include "utils/network/SerialSocket.h"

#include <benchmark/benchmark.h>

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// The spawned Python gets this process's environment, as posix_spawnp takes it as an explicit
// argument.
extern char **environ;

namespace {

constexpr int kRegisters = 10;

// Binding with the port left at 0 makes the kernel pick an unused one, which getsockname then
// reads back into `address`. The probe socket is closed before returning, so that a server can
// bind the number itself. The result is in host byte order, as modbus_new_tcp expects.
std::uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Tries up to 500 times with 10 ms pauses, so a server that starts late has about five seconds to
// begin listening. On success the caller owns the context and must close and free it; on null it
// is already freed.
modbus_t *connectClient(std::uint16_t port)
{
    modbus_t *client = modbus_new_tcp("127.0.0.1", port);
    modbus_set_slave(client, 1); // libmodbus's TCP client would send unit id 255
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (modbus_connect(client) == 0)
            return client;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    modbus_free(client);
    return nullptr;
}

// The timed loop both Modbus benchmarks share, so the client's cost is the same in each. One
// iteration is one full round trip for ten registers, and the item rate therefore reads as
// requests per second. A short or failed read ends the run with an error instead of a misleading
// figure.
void readRegisters(benchmark::State &state, modbus_t *client)
{
    std::uint16_t values[kRegisters];
    for (auto _ : state) {
        if (modbus_read_registers(client, 0, kRegisters, values) != kRegisters) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ModbusSlaveReadRegisters(benchmark::State &state)
{
    const std::uint16_t port = freePort();
    ModbusParam param("127.0.0.1", port, 1, 1000, ModbusErrorRecoveryNone);
    param.nbRegisters = kRegisters;
    utils::ModbusSlave slave;
    // The callback does no work of its own, so no application logic enters the timing.
    slave.setOnReceiveRequest([](const utils::ModbusReuqest &, utils::ModbusMapping &) { return std::uint8_t{0}; });
    if (slave.open(param) != SdkError::Success || slave.startReceiveThread() != SdkError::Success) {
        state.SkipWithError("no slave");
        return;
    }
    modbus_t *client = connectClient(port);
    if (client == nullptr) {
        state.SkipWithError("no connection");
        return;
    }
    readRegisters(state, client);
    modbus_close(client);
    modbus_free(client);
    slave.close();
}
// Wall time is the measure because much of a round trip is spent in the server's thread, which the
// benchmark thread's CPU time would not show.
BENCHMARK(BM_ModbusSlaveReadRegisters)->UseRealTime();

// The floor: libmodbus's own server loop with no checks and no callback.
void BM_ModbusBareLoopReadRegisters(benchmark::State &state)
{
    const std::uint16_t port = freePort();
    modbus_t *server = modbus_new_tcp("127.0.0.1", port);
    modbus_mapping_t *tables = modbus_mapping_new(0, 0, kRegisters, 0);
    // Listening starts before the thread does, so a client that connects before the accept call
    // waits in the backlog instead of being refused.
    const int listening = modbus_tcp_listen(server, 1);
    std::thread loop([&] {
        // Accept takes the socket through a pointer, so it gets a copy and `listening` keeps its
        // value for the close after the join.
        int s = listening;
        if (modbus_tcp_accept(server, &s) < 0)
            return;
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            const int length = modbus_receive(server, query);
            // A negative length means the client has closed or the connection failed, and ends the
            // loop. A length of zero marks a request to ignore, which gets no reply.
            if (length < 0)
                break;
            if (length > 0)
                modbus_reply(server, query, length, tables);
        }
    });
    modbus_t *client = connectClient(port);
    if (client != nullptr) {
        readRegisters(state, client);
        modbus_close(client);
        modbus_free(client);
    } else {
        state.SkipWithError("no connection");
    }
    // The client's close above is what makes modbus_receive fail and the thread finish. The tables
    // and the server context are in use until then, so they are freed only after this join.
    loop.join();
    ::close(listening);
    modbus_mapping_free(tables);
    modbus_close(server);
    modbus_free(server);
}
BENCHMARK(BM_ModbusBareLoopReadRegisters)->UseRealTime();

// A pseudo-terminal whose master end the benchmark writes; the port is its slave end.
struct Pty
{
    int master = -1;
    // Held open for the object's whole life, so the line does not hang up when a reader closes its
    // own descriptor.
    int slave = -1;
    // Stays empty when openpty fails; the benchmarks test this before they use the line.
    std::string path;

    Pty()
    {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = name;
            termios raw{};
            tcgetattr(master, &raw);
            // Raw mode passes bytes on as they come. In canonical mode the writers' endless 'x'
            // without a newline would be held back as an unfinished line.
            cfmakeraw(&raw);
            tcsetattr(master, TCSANOW, &raw);
            // A writer must never block on a full line once the reader has gone.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

// User plus system time of the calling thread alone, so the writer threads are not counted. Both
// readings of a difference must come from the same thread. For example, 2 s and 500,000 µs give
// 2.5.
double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr std::size_t kBlock = 1024;

// Flat out: the writer keeps the line full, the port reads 1 KiB blocks.
void BM_SerialReadFlatOut(benchmark::State &state)
{
    Pty pty;
    SerialSocket serial;
    if (pty.path.empty() || serial.open(SerialAddr(pty.path, Baud115200, DataBits8, ParityNone, StopBitsOne, FlowNone)) != SdkError::Success) {
        state.SkipWithError("no pty");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::vector<char> block(kBlock, 'x');
        // On a full line the non-blocking write fails, and the short sleep lets the reader drain
        // it without a busy loop. A partial write needs no care, since all the bytes are alike.
        while (!stop.load())
            if (::write(pty.master, block.data(), block.size()) < 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    std::vector<char> buffer(kBlock);
    std::int64_t bytes = 0;
    const double cpuStart = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Set anew on each pass: it goes in as the room in the buffer and is afterwards counted as
        // the bytes read.
        std::size_t length = buffer.size();
        serial.read(buffer.data(), length, 1000, 50);
        bytes += static_cast<std::int64_t>(length);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // CPU seconds over wall seconds: 0.3 s of work in a 3 s run gives 0.1, a tenth of one
    // processor.
    state.counters["cpu_share"] = (threadCpuSeconds() - cpuStart) / seconds;
    state.SetBytesProcessed(bytes);
    // The flag must be set before the join or the writer would never end, and the join must come
    // before `pty` and `stop` go out of scope, as the thread uses both by reference.
    stop = true;
    writer.join();
}
BENCHMARK(BM_SerialReadFlatOut)->UseRealTime();

// At the line rate of 115200 baud (11,520 bytes a second, written as 115 bytes every 10 ms):
// what share of a processor the reading thread takes.
void BM_SerialReadAt115200(benchmark::State &state)
{
    Pty pty;
    SerialSocket serial;
    if (pty.path.empty() || serial.open(SerialAddr(pty.path, Baud115200, DataBits8, ParityNone, StopBitsOne, FlowNone)) != SdkError::Success) {
        state.SkipWithError("no pty");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // A hundred such blocks a second make 11,500 bytes, just under the line rate.
        std::vector<char> block(115, 'x');
        auto next = std::chrono::steady_clock::now();
        while (!stop.load()) {
            ::write(pty.master, block.data(), block.size());
            // Deadlines advance from the previous deadline and not from the wake-up, so delays do
            // not add up: after waking 2 ms late, the next sleep lasts about 8 ms.
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    std::vector<char> buffer(kBlock);
    std::int64_t bytes = 0;
    const double cpuStart = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A frame-sized read that ends at a 5 ms pause: the way a protocol reads a serial line.
        std::size_t length = buffer.size();
        // The 5 ms pause is shorter than the 10 ms between blocks, so a read is expected to end
        // after one block of 115 bytes and not wait for the full 1024.
        serial.read(buffer.data(), length, 1000, 5);
        bytes += static_cast<std::int64_t>(length);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_share"] = (threadCpuSeconds() - cpuStart) / seconds;
    state.SetBytesProcessed(bytes);
    stop = true;
    writer.join();
}
// Iterations here are mostly waiting, about 10 ms each, so three seconds gather some 300 of them
// for a steadier CPU share.
BENCHMARK(BM_SerialReadAt115200)->UseRealTime()->MinTime(3.0);

// pyserial reading the same flat-out stream, 1 KiB reads: the script reports its own rate.
void BM_PySerialReadFlatOut(benchmark::State &state)
{
    Pty pty;
    if (pty.path.empty()) {
        state.SkipWithError("no pty");
        return;
    }
    // The clocks start after the import and the opening of the port, so interpreter start-up stays
    // out of the rate. The loop runs until 8 MiB have arrived, 8192 full reads, and the last line
    // carries bytes per second and CPU share.
    const std::string script = "import serial, sys, time, resource\n"
                               "s = serial.Serial('" + pty.path + "', 115200, timeout=1)\n"
                               "print('ready', flush=True)\n"
                               "n = 0; t = time.monotonic(); c = time.process_time()\n"
                               "while n < 8 * 1024 * 1024:\n"
                               "    n += len(s.read(1024))\n"
                               "print(n / (time.monotonic() - t), (time.process_time() - c) / (time.monotonic() - t), flush=True)\n";
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::vector<char> block(kBlock, 'x');
        while (!stop.load())
            if (::write(pty.master, block.data(), block.size()) < 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    double rate = 0;
    double cpu = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0)
            break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, so what the script prints
        // arrives at `out[0]`.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // argv needs writable character arrays, hence local strings that live past the spawn call.
        std::string python = KF_PYTHON3, dashC = "-c", text = script;
        char *argv[] = {python.data(), dashC.data(), text.data(), nullptr};
        pid_t pid = -1;
        posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // With the parent's write end closed, reading meets end of file once the child exits, even
        // if it printed nothing.
        FILE *answer = fdopen(out[0], "r");
        char line[256] = {};
        // The "ready" line holds no two numbers and is passed over; the first line that does ends
        // the search. Without one, both figures stay 0.
        while (std::fgets(line, sizeof line, answer) != nullptr)
            if (std::sscanf(line, "%lf %lf", &rate, &cpu) == 2)
                break;
        std::fclose(answer);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    // The writer stops only after the child has been waited for: the script loops until it has all
    // its bytes, so a stream cut short would keep it reading forever.
    stop = true;
    writer.join();
    // The script's own rate is reported, as the iteration's wall time also covers starting Python.
    state.counters["bytes_per_second"] = rate;
    state.counters["cpu_share"] = cpu;
}
BENCHMARK(BM_PySerialReadFlatOut)->UseRealTime()->Iterations(1);

} // namespace
