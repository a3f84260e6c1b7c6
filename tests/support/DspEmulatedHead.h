#pragma once
// A laser head and a running job for an emulated DSP controller: move commands move the head
// (its position registers 0x0421/0x0431, Z 0x0441, U 0x0451, in micrometres), and the run
// commands change the job bits of the status (Ruida and TopWisdom 0x0400, Trocen 0x0651:
// bit 0 running, bit 1 paused). After each move the controller can report itself busy for a
// number of status reads, as a head still travelling does. It works through the emulator's
// command hooks, which let the controller answer as before.

#include "laser/dsp/DspPacket.h"
#include "support/DspControllerEmulator.h"

#include <atomic>
#include <limits>
#include <memory>

namespace testsupport {

class DspEmulatedHead
{
public:
    static constexpr uint16_t kX = 0x0421;
    static constexpr uint16_t kY = 0x0431;
    static constexpr uint16_t kZ = 0x0441;
    static constexpr uint16_t kU = 0x0451;
    static constexpr uint16_t kTrocenStatus = 0x0651;
    static constexpr int32_t kRunning = 0x1;
    static constexpr int32_t kPaused = 0x2;
    // Ruida reports a frame in progress with its own bit; Trocen is simply busy.
    static constexpr int32_t kRuidaFraming = 0x20000;

    explicit DspEmulatedHead(DspControllerEmulator &controller)
        : m_state(std::make_shared<State>(controller))
    {
        std::shared_ptr<State> s = m_state;
        auto sideEffect = [s](const QByteArray &plain) -> std::optional<QList<QByteArray>> {
            s->take(plain);
            return std::nullopt; // the controller answers as it would
        };
        switch (controller.family()) {
        case DspFamily::Ruida:
            for (const char *prefix : {"\xD9", "\xD8"})
                controller.setCommandHook(QByteArray(prefix, 1), sideEffect);
            controller.setCommandHook(QByteArray::fromHex("da000400"), sideEffect);
            break;
        case DspFamily::TopWisdom:
            for (const char *prefix : {"\xC5", "\x85", "\xCE", "\xD1"})
                controller.setCommandHook(QByteArray(prefix, 1), sideEffect);
            break;
        case DspFamily::Trocen:
            controller.setCommandHook(QByteArray::fromHex("0001d8"), sideEffect);
            controller.setCommandHook(QByteArray::fromHex("0001d7000651"), sideEffect);
            break;
        }
    }

    // Puts the head at (x, y) µm.
    void place(int32_t x, int32_t y)
    {
        m_state->controller.setRegister(kX, x);
        m_state->controller.setRegister(kY, y);
    }
    int32_t x() const { return m_state->controller.registerValue(kX).value_or(0); }
    int32_t y() const { return m_state->controller.registerValue(kY).value_or(0); }
    int32_t z() const { return m_state->controller.registerValue(kZ).value_or(0); }
    int32_t u() const { return m_state->controller.registerValue(kU).value_or(0); }

    // The job bits (and any other bits) of the status register.
    void setStatus(int32_t value)
    {
        m_state->controller.setRegister(m_state->statusRegister(), value);
    }
    int32_t status() const
    {
        return m_state->controller.registerValue(m_state->statusRegister()).value_or(0);
    }
    // After every move the busy bit (Ruida: framing; Trocen: bit 0) stays set for this many
    // status reads; -1 keeps it set for good, 0 never sets it.
    void setBusyAfterMove(int statusReads) { m_state->busyReads = statusReads; }
    // Moves taken so far.
    int moves() const { return m_state->moves; }

private:
    struct State
    {
        explicit State(DspControllerEmulator &c) : controller(c) {}

        uint16_t statusRegister() const
        {
            if (controller.family() == DspFamily::Trocen)
                return kTrocenStatus;
            return DspControllerEmulator::kStatusRegister;
        }
        int32_t busyBit() const
        {
            return controller.family() == DspFamily::Ruida ? kRuidaFraming : kRunning;
        }
        int32_t reg(uint16_t address) const
        {
            return controller.registerValue(address).value_or(0);
        }
        void setStatusBits(int32_t set, int32_t clear)
        {
            controller.setRegister(statusRegister(), (reg(statusRegister()) | set) & ~clear);
        }
        void moved()
        {
            ++moves;
            const int reads = busyReads;
            if (reads == 0)
                return;
            left = reads < 0 ? std::numeric_limits<int>::max() : reads;
            armed = true;
            setStatusBits(busyBit(), 0);
        }
        // Runs before the controller answers the read: `left` reads still see the busy bit.
        void statusRead()
        {
            if (!armed)
                return;
            if (left > 0) {
                --left;
                return;
            }
            armed = false;
            setStatusBits(0, busyBit());
        }
        // An absolute target or a relative distance on one axis.
        void moveAxis(uint16_t address, const QByteArray &plain, qsizetype at, bool relative)
        {
            int32_t v = 0;
            if (readAbs(plain, at, v))
                controller.setRegister(address, relative ? reg(address) + v : v);
        }
        void toggle(int32_t bits) { setStatusBits(bits & kPaused ? 0 : kPaused, bits & kPaused); }

        void take(const QByteArray &plain)
        {
            const auto byte = [&](qsizetype i) { return i < plain.size() ? uint8_t(plain[i]) : 0; };
            switch (controller.family()) {
            case DspFamily::Ruida:
                if (byte(0) == 0xD9) {
                    const bool relative = byte(2) == 0x02;
                    switch (byte(1)) {
                    case 0x00: moveAxis(kX, plain, 3, relative); break;
                    case 0x01: moveAxis(kY, plain, 3, relative); break;
                    case 0x02: moveAxis(kZ, plain, 3, relative); break;
                    case 0x03: moveAxis(kU, plain, 3, relative); break;
                    case 0x10:
                        moveAxis(kX, plain, 3, relative);
                        moveAxis(kY, plain, 3 + kDspAbsSize, relative);
                        break;
                    default: return;
                    }
                    moved();
                } else if (byte(0) == 0xD8) {
                    const int32_t s = reg(statusRegister());
                    if (byte(1) == 0x01)
                        setStatusBits(0, kRunning | kPaused);
                    else if (byte(1) == 0x02 && (s & kRunning))
                        setStatusBits(kPaused, 0);
                    else if (byte(1) == 0x03 && (s & kRunning))
                        setStatusBits(0, kPaused);
                } else {
                    statusRead();
                }
                break;
            case DspFamily::TopWisdom: {
                if (byte(0) == 0xCE) {
                    if (reg(statusRegister()) & kRunning)
                        toggle(reg(statusRegister()));
                    return;
                }
                if (byte(0) == 0xD1 && byte(1) == 0x01) {
                    setStatusBits(0, kRunning | kPaused);
                    return;
                }
                // Speed and power records, then perhaps the move.
                qsizetype i = 0;
                while (i < plain.size()) {
                    if (byte(i) == 0xC5)
                        i += 2 + kDspAbsSize;
                    else if (byte(i) == 0xC0)
                        i += 4;
                    else
                        break;
                }
                if (byte(i) == 0x85) {
                    moveAxis(kX, plain, i + 1, false);
                    moveAxis(kY, plain, i + 1 + kDspAbsSize, false);
                    moved();
                }
                break;
            }
            case DspFamily::Trocen:
                if (byte(2) == 0xD8 && byte(3) == 0x72) {
                    moveAxis(kX, plain, 4, false);
                    moveAxis(kY, plain, 4 + kDspAbsSize, false);
                    moved();
                } else if (byte(2) == 0xD8 && byte(3) == 0x44) {
                    if (reg(statusRegister()) & kRunning)
                        toggle(reg(statusRegister()));
                } else if (byte(2) == 0xD8 && byte(3) == 0x45) {
                    setStatusBits(0, kRunning | kPaused);
                } else if (byte(2) == 0xD7) {
                    statusRead();
                }
                break;
            }
        }

        DspControllerEmulator &controller;
        std::atomic<int> busyReads{0};
        std::atomic<int> left{0};
        std::atomic<int> moves{0};
        std::atomic<bool> armed{false};
    };

    std::shared_ptr<State> m_state;
};

} // namespace testsupport
