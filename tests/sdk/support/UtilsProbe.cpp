// Starts the utility library with the record its arguments give, logs one line and stops:
//   UtilsProbe <logType> <logConfig|-> <instanceName|-> <hold: 0|1>
// It prints "load=0x..." with load's code; when holding, "holding" follows and the probe
// waits, its name held, until it is killed.

#include "utils/Utils.h"
#include "utils/log/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: UtilsProbe <logType> <logConfig|-> <instanceName|-> <hold>\n");
        return 2;
    }
    utils::InitParam param;
    param.logType = static_cast<LogType>(std::atoi(argv[1]));
    if (std::string(argv[2]) != "-")
        param.logConfig = argv[2];
    if (std::string(argv[3]) != "-")
        param.instanceName = argv[3];
    const SdkError result = utils::load(param);
    std::printf("load=0x%X\n", static_cast<unsigned>(result));
    Logger(LogLevel::Info, "Probe", "%s", "probe line");
    std::fflush(stdout);
    if (std::string(argv[4]) == "1") {
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    utils::unload();
    return 0;
}
