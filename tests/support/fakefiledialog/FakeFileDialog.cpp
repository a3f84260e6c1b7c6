// A stand-in for the file-dialog program: started with the path of a request file, it keeps a
// copy of the request and its arguments, waits, answers and exits as the environment says.
//   KF_FAKE_DIALOG_RECORD  file that receives the request bytes; <file>.args gets one argument
//                          a line, <file>.mode the request's permission bits in octal
//   KF_FAKE_DIALOG_ANSWER  file whose bytes replace the request (left as it is when unset)
//   KF_FAKE_DIALOG_SLEEP_MS  wait before answering
//   KF_FAKE_DIALOG_EXIT    exit code (default 0; -1 arrives as 255)
//   KF_FAKE_DIALOG_CRASH   "1": abort after answering
// No Qt here: the program must start fast and stay independent of the program under test.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv)
{
    const std::string record = variable("KF_FAKE_DIALOG_RECORD");
    const std::string request = argc > 1 ? argv[1] : "";
    if (!record.empty()) {
        std::ofstream(record, std::ios::binary) << contents(request);
        std::ofstream args(record + ".args", std::ios::binary);
        for (int i = 1; i < argc; ++i)
            args << argv[i] << '\n';
        struct stat info {};
        if (!request.empty() && stat(request.c_str(), &info) == 0)
            std::ofstream(record + ".mode") << std::oct << (info.st_mode & 07777) << '\n';
    }
    const std::string sleepMs = variable("KF_FAKE_DIALOG_SLEEP_MS");
    if (!sleepMs.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(sleepMs)));
    const std::string answer = variable("KF_FAKE_DIALOG_ANSWER");
    if (!answer.empty() && !request.empty())
        std::ofstream(request, std::ios::binary | std::ios::trunc) << contents(answer);
    if (variable("KF_FAKE_DIALOG_CRASH") == "1")
        std::abort();
    const std::string code = variable("KF_FAKE_DIALOG_EXIT");
    return code.empty() ? 0 : std::stoi(code);
}
