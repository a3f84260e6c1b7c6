// Prints the sample SDK library's answer: a console tool linking an SDK library runs.
#include "sample/SampleSdk.h"

#include <cstdio>

int main()
{
    std::printf("%d\n", kfSampleAnswer());
    return 0;
}
