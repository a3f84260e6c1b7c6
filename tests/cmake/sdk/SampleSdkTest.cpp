// A library from kf_add_sdk_library puts what its export macro marks into the dynamic symbol
// table, and nothing else.
#include "sample/SampleSdk.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(SdkLibrary, ExportsOnlyWhatItMarks)
{
    EXPECT_EQ(kfSampleAnswer(), 42);

    void *library = dlopen(KF_SAMPLE_SDK_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "kfSampleAnswer"), nullptr) << "the export macro exports";
    EXPECT_EQ(dlsym(library, "kfSampleHidden"), nullptr) << "an unmarked function stays hidden";
    dlclose(library);
}
