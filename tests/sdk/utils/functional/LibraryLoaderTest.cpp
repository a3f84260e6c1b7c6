// The library loader against two small libraries built for the tests: load failures and their
// log lines, the symbol cache (system lookups counted by the fixture's resolver), the shared
// loaders of loadLibrary, copies, and a relative path that names a system library's file name.
#include "utils/functional/libraryLoader.h"

#include "support/CapturingLogService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using IdFunction = int (*)();

// Calls the looked-up function and returns the number by which a fixture identifies itself. A null
// address gives -1, so a failed lookup shows as a wrong number instead of a crash.
int idOf(void *address)
{
    return address ? reinterpret_cast<IdFunction>(address)() : -1;
}

// Keeps a fixture loaded for the whole test, so its lookup count survives the loader's close.
struct FixturePin
{
    // dlopen counts its users of a module, so this handle and the loader under test share one copy
    // of the library and of its counter.
    explicit FixturePin(const char *file) : handle(::dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}
    ~FixturePin()
    {
        if (handle)
            ::dlclose(handle);
    }
    // Reads the counter from within the library. The handle must not be null here, which the test
    // asserts first.
    int probeLookups() const { return reinterpret_cast<IdFunction>(::dlsym(handle, "kf_fixture_probe_lookups"))(); }
    void *handle;
};

TEST(LibraryLoader, MissingPathAndNonLibraryFailWithTheirCodes)
{
    sdktest::TempFolder folder;
    std::ofstream notes(folder.file("notes.so"));
    // The file must be longer than an ELF header, or the loader would complain about its size and
    // not about an invalid header.
    for (int i = 0; i < 20; ++i)
        notes << "This is a text file, not a library.\n";
    // Closing writes out the buffered text before the library loader reads the file.
    notes.close();

    utils::LibraryLoader loader;
    sdktest::LogCaptureScope capture;
    EXPECT_EQ(loader.open(utils::path(folder.file("absent.so"))), SdkError::NotFound);
    EXPECT_FALSE(loader.isOpen());
    // Asking a closed loader for a function gives null and adds a log line of its own, the second
    // one expected below.
    EXPECT_EQ(loader.getFuncAddress("kf_fixture_id"), nullptr);
    ASSERT_EQ(capture.service->lines.size(), 2u);
    EXPECT_NE(capture.service->lines[0].text.find("library load failed: path not found."), std::string::npos);
    EXPECT_NE(capture.service->lines[1].text.find("library not loaded."), std::string::npos);

    // A good library is opened first, so that the next failure shows what becomes of a module
    // already held.
    ASSERT_EQ(loader.open(utils::path(KF_LOADER_FIXTURE_1)), SdkError::Success);
    EXPECT_EQ(loader.open(utils::path(folder.file("notes.so"))), SdkError::LoadFailed);
    EXPECT_FALSE(loader.isOpen()) << "open passes through closed";
    // The reference points into the captured lines, so nothing may be logged while it is in use.
    const std::string &line = capture.service->lines.back().text;
    EXPECT_EQ(capture.service->lines.back().level, LogLevel::Error);
    EXPECT_NE(line.find("library load failed: Failed to load library: "), std::string::npos) << line;
    EXPECT_NE(line.find(folder.file("notes.so") + ": invalid ELF header"), std::string::npos)
        << "dlerror's text: " << line;
}

TEST(LibraryLoader, NamesAreLookedUpOnceUntilReopened)
{
    FixturePin pin(KF_LOADER_FIXTURE_1);
    ASSERT_NE(pin.handle, nullptr);
    utils::LibraryLoader loader(utils::path(KF_LOADER_FIXTURE_1));
    ASSERT_TRUE(loader.isOpen());
    EXPECT_EQ(idOf(loader.getFuncAddress("kf_fixture_id")), 1);
    EXPECT_EQ(loader.getFuncAddress("no_such_function"), nullptr);

    // The pinned library keeps its counter, so the test measures differences from this value and
    // not absolute numbers.
    const int before = pin.probeLookups();
    EXPECT_EQ(loader.getFuncAddress("kf_fixture_probe"), nullptr);
    EXPECT_EQ(loader.getFuncAddress("kf_fixture_probe"), nullptr);
    EXPECT_EQ(pin.probeLookups(), before + 1) << "a null answer is cached too";

    utils::LibraryLoader copy(loader);
    EXPECT_EQ(copy.getFuncAddress("kf_fixture_probe"), nullptr);
    EXPECT_EQ(pin.probeLookups(), before + 1) << "a copy shares the cache";

    // Closing gives up only this loader's share of the module.
    loader.close();
    EXPECT_EQ(idOf(copy.getFuncAddress("kf_fixture_id")), 1) << "the copy still holds the module";
    ASSERT_EQ(loader.open(utils::path(KF_LOADER_FIXTURE_1)), SdkError::Success);
    // The copy has kept the module loaded all along, yet the reopened loader asks the system
    // again. The cache thus belongs to one open and not to the library file.
    EXPECT_EQ(loader.getFuncAddress("kf_fixture_probe"), nullptr);
    EXPECT_EQ(pin.probeLookups(), before + 2) << "a reopened module starts a new cache";
}

TEST(LibraryLoader, LoadLibrarySharesOneLoaderPerPathAndForgetsFailures)
{
    SdkError error = SdkError::Failed;
    const auto first = utils::LibraryLoader::loadLibrary(utils::path(KF_LOADER_FIXTURE_2), error);
    ASSERT_EQ(error, SdkError::Success);
    ASSERT_NE(first, nullptr);
    // Set back to a failure, so that the Success below must come from the second call.
    error = SdkError::Failed;
    const auto second = utils::LibraryLoader::loadLibrary(utils::path(KF_LOADER_FIXTURE_2), error);
    EXPECT_EQ(error, SdkError::Success);
    // Both calls have to return the very same loader object, not two loaders of one file.
    EXPECT_EQ(first.get(), second.get());
    // The static lookup takes the path directly and reports through the same error variable. The
    // second fixture answers with 2.
    EXPECT_EQ(idOf(utils::LibraryLoader::getFuncAddress(utils::path(KF_LOADER_FIXTURE_2), "kf_fixture_id", error)), 2);

    sdktest::TempFolder folder;
    // The path is only a name at first. The file is created further down, between the failed calls
    // and the one that succeeds.
    const std::string later = folder.file("later.so");
    sdktest::LogCaptureScope capture;
    EXPECT_EQ(utils::LibraryLoader::loadLibrary(utils::path(later), error), nullptr);
    EXPECT_EQ(error, SdkError::NotFound);
    EXPECT_EQ(utils::LibraryLoader::getFuncAddress(utils::path(later), "kf_fixture_id", error), nullptr);
    EXPECT_EQ(error, SdkError::NotFound);

    // The failure left no entry: once the file exists, the same path loads.
    std::filesystem::copy_file(KF_LOADER_FIXTURE_1, later);
    const auto loaded = utils::LibraryLoader::loadLibrary(utils::path(later), error);
    EXPECT_EQ(error, SdkError::Success);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(idOf(loaded->getFuncAddress("kf_fixture_id")), 1);
}

TEST(LibraryLoader, RelativePathLoadsTheCheckedFileNotTheSystemLibrary)
{
    // A file named like a system library that this process has loaded already: dlopen of the
    // bare name would hand back the system's copy.
    sdktest::TempFolder folder;
    std::filesystem::copy_file(KF_LOADER_FIXTURE_1, folder.file("libz.so.1"));
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is restored before the first
    // assertion, since a failing ASSERT leaves the test at once and would keep later tests in a
    // deleted folder.
    std::filesystem::current_path(folder.path());
    utils::LibraryLoader loader;
    const SdkError opened = loader.open(utils::path("libz.so.1"));
    std::filesystem::current_path(previous);
    ASSERT_EQ(opened, SdkError::Success);
    // The number 1 identifies the fixture, and the missing zlibVersion rules out the system's
    // zlib, which exports that name.
    EXPECT_EQ(idOf(loader.getFuncAddress("kf_fixture_id")), 1);
    EXPECT_EQ(loader.getFuncAddress("zlibVersion"), nullptr);
}

} // namespace
