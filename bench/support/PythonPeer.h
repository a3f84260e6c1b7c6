#pragma once
// Times a peer written in Python (Shapely) beside our own code: the script times its own work
// and prints "<seconds> <count>", so start-up and file reading stay out of the figure.

#include <benchmark/benchmark.h>

#include <QString>

#include <string>

// Runs script with python3 once per iteration on dataFile (then extraArgs, space-separated, if
// any), takes the seconds it prints as the iteration's manual time and the count as the counter
// named counter. False, with the benchmark skipped, when the peer does not answer.
bool timePythonPeer(benchmark::State &state, const char *script, const QString &dataFile, const char *counter,
                    const std::string &extraArgs = {});
