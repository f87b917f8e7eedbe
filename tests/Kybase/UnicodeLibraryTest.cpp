// The ICU libraries, loaded at their first use: a load that memory is too short for is tried again at the next use,
// and a library that is not there stays missing.

#include "Kybase/UnicodeLibrary.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <new>

namespace {

/// A library of the process's own kind that nothing loads before it is asked for.
constexpr const char* kUnloadedLibrary = "libicui18n.so." U_ICU_VERSION_SHORT;

/// Whether asking for the library threw the failure of memory.
bool WasRefused(Kybase::Unicode::LazyLibrary& ioLibrary)
{
    try {
        ioLibrary.Get();
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    }
}

}

TEST(LazyLibraryTest, ALoadThatMemoryIsTooShortForIsTriedAgainAndAMissingLibraryStaysMissing)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the loader allocates with the C allocator, which fails only without a sanitiser";
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(dlopen(kUnloadedLibrary, RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before it was asked for";
    Kybase::Unicode::LazyLibrary library(kUnloadedLibrary);
    EXPECT_TRUE(FailingAllocations::During(0, [&] { return WasRefused(library); }));
    EXPECT_NE(library.Get(), nullptr);

    Kybase::Unicode::LazyLibrary missing("libnothing-by-this-name.so.0");
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(missing.Get(), nullptr) << "time " << time;
}
