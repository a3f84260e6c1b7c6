#pragma once
// The Tarvo device on the recording flat interface (gvcrecorder/): the fixture binds the
// recorder by path, so the device never searches for the library, and scripts its answers.

#include "laser/galvo/Protocol_TARVOFiber.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "platform/DynamicLibrary.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvotest {

inline QStringList g_messages;

inline void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

template <typename F>
inline F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

class TarvoFiberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        g_messages.clear();
        previous = qInstallMessageHandler(keepMessage);
        device.Width = 110.0f;
        tarvo = new Protocol_TARVOFiber(&device);
        tarvo->closeSettleMs = 0;
        // The table is bound by the fixture; the device uses it as its own.
        tarvo->libraryBound = true;
    }
    void TearDown() override
    {
        delete tarvo; // frees the library it holds
        freeGvcLibrary();
        qInstallMessageHandler(previous);
    }

    void result(const char *name, int value)
    {
        recorderFunction<GvcRecPush>("gvcrec_push_result")(name, value);
    }
    void out(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_out")(name, value); }
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        const int n = recorderFunction<GvcRecLogSize>("gvcrec_log_size")();
        for (int i = 0; i < n; ++i)
            lines.emplace_back(recorderFunction<GvcRecLogLine>("gvcrec_log_line")(i));
        return lines;
    }
    // get_status fills two ints: the status word, then the list position (0 here).
    void boardStatus(int word)
    {
        out("get_status", word);
        out("get_status", 0);
    }
    void clearCalls() { recorderFunction<GvcRecReset>("gvcrec_reset")(); }
    // One board answering, already listed by the SDK; the status word connected and done.
    void connect()
    {
        result("count_cards", 1);
        result("count_cards", 1);
        boardStatus(0x03 | (8 << 24));
        ASSERT_TRUE(tarvo->IsConnected());
        clearCalls();
    }
    std::vector<std::string> callsNamed(const std::string &prefix)
    {
        std::vector<std::string> hits;
        for (const std::string &c : calls())
            if (c.rfind(prefix, 0) == 0)
                hits.push_back(c);
        return hits;
    }

    QtMessageHandler previous = nullptr;
    DeviceDefinition device;
    Protocol_TARVOFiber *tarvo = nullptr;
};

} // namespace tarvotest
