#pragma once
// CPU time of the whole process in seconds, every thread together: the main thread and any
// workers the measured code starts (halftone workers, Qt's painting threads, offset threads).

#include <sys/resource.h>

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
