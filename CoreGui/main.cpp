// Kerfora's process entry: the start-up sequence with the program's main window.
#include "ui/ProgramStartupHooks.h"
#include "ui/Startup.h"
#include "ui/mainwindow/MainWindow.h"

#include <memory>

int main(int argc, char **argv)
{
    ProgramStartupHooks hooks;
    return runStartup(
        argc, argv,
        [] {
            auto window = std::make_unique<MainWindow>();
            window->scheduleStartupSequence();
            return window;
        },
        hooks);
}
