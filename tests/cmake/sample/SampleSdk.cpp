#include "sample/SampleSdk.h"

// Not marked for export: it has external linkage, yet callers of the library must not see it.
extern "C" int kfSampleHidden()
{
    return 41;
}

extern "C" int kfSampleAnswer()
{
    return kfSampleHidden() + 1;
}
