#pragma once

// Runs a Python script as an outside judge for the SDK tests, without Qt: the script reads
// the input text on stdin and answers on stdout.

#include <string>

namespace sdktest {

struct PythonAnswer
{
    bool ran = false;     // the interpreter started and exited with status 0
    std::string output;   // its stdout
    std::string error;    // why it did not run, or its stderr
};

PythonAnswer runPython(const std::string &script, const std::string &input);

// Whether the interpreter can import the module (a test skips when it cannot).
bool pythonHasModule(const std::string &module);

} // namespace sdktest
