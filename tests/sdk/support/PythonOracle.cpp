/*
 * Each run writes the script and its input into a fresh scratch folder, starts the interpreter
 * with its standard streams bound to files there, waits for it to exit, then reads the answers
 * back and deletes the folder. Since the streams are files and not pipes, a large input or answer
 * cannot block parent and child on each other. The wait has no time-out, so a script must end by
 * itself.
 */
#include "support/PythonOracle.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sdktest {

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace

PythonAnswer runPython(const std::string &script, const std::string &input)
{
    PythonAnswer answer;
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char folderTemplate[] = "/tmp/kf-sdk-oracle-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        answer.error = "no scratch folder";
        return answer;
    }
    const std::string folder = folderTemplate;
    const std::string scriptPath = folder + "/oracle.py";
    const std::string inPath = folder + "/in.txt";
    const std::string outPath = folder + "/out.txt";
    const std::string errPath = folder + "/err.txt";
    writeAll(scriptPath, script);
    writeAll(inPath, input);

    // The files go straight to the child's standard streams: no shell sees the paths.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string python = KF_PYTHON3;
    char *argv[] = {python.data(), const_cast<char *>(scriptPath.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The files are read only after the child has ended. An uncaught Python exception exits with
    // 1, so ran stays false while error holds the traceback.
    if (spawned == 0 && waitpid(child, &status, 0) == child) {
        answer.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        answer.output = readAll(outPath);
        answer.error = readAll(errPath);
    } else {
        answer.error = "could not start " + python;
    }
    // rmdir removes only an empty folder, so the files go first.
    for (const std::string &path : {scriptPath, inPath, outPath, errPath})
        unlink(path.c_str());
    rmdir(folder.c_str());
    return answer;
}

bool pythonHasModule(const std::string &module)
{
    return runPython("import " + module + "\n", "").ran;
}

} // namespace sdktest
