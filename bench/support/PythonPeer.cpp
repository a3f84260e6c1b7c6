/*
 * Runs the script through a pipe once per iteration and reports the time it prints, not the wall
 * time around the process.
 */
#include "support/PythonPeer.h"

#include <QTemporaryFile>

#include <cstdio>

bool timePythonPeer(benchmark::State &state, const char *script, const QString &dataFile, const char *counter,
                    const std::string &extraArgs)
{
    QTemporaryFile scriptFile;
    if (!scriptFile.open()) {
        state.SkipWithError("no temporary files");
        return false;
    }
    scriptFile.write(script);
    // Python opens the script by name, so the bytes must leave Qt's buffer before popen.
    scriptFile.flush();
    std::string command = "/usr/bin/python3 " + scriptFile.fileName().toStdString() + ' ' + dataFile.toStdString();
    if (!extraArgs.empty())
        command += ' ' + extraArgs;
    for (auto _ : state) {
        FILE *pipe = popen(command.c_str(), "r");
        double seconds = -1.0;
        long count = 0;
        // A script that dies before printing leaves the pipe empty; fscanf then returns EOF, not
        // 2.
        if (!pipe || std::fscanf(pipe, "%lf %ld", &seconds, &count) != 2 || seconds < 0) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("python3 with Shapely did not answer");
            return false;
        }
        pclose(pipe);
        state.SetIterationTime(seconds);
        state.counters[counter] = static_cast<double>(count);
    }
    return true;
}
