#pragma once
// Whether a series of galvo jobs is being run one after another (the repeat marking window
// sets it before its first run and clears it before the last one and whenever the series
// ends): while set, a galvo driver leaves out its end-of-sequence outputs between the jobs.
// Written on the GUI thread, read by the drivers' workers.

#include <atomic>

extern std::atomic<bool> galvoRunnerOpen;
