// What the leak checker is told in a test program and in every program that a test starts.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

/// The font library keeps its configuration behind offsets, which the leak checker cannot follow.
inline constexpr char kLeakSuppressions[] = "leak:libfontconfig.so\n";

/// The leak checker is kept from following the thread-local blocks of libraries loaded after the start. When it
/// follows them, a block from the heap that begins 16 bytes into a page is taken for one whose bounds lie in the 16
/// bytes before it: the checker then reads from the wild address found there and crashes, at a program's exit or
/// whenever a test asks for a check. The spelling library's block lands there now and then. Our plug-ins keep no
/// thread-local data, and the libraries loaded at the start keep theirs in each thread's own area, which the checker
/// still reads.
inline constexpr char kLeakCheckerOptions[] = "intercept_tls_get_addr=0";

/// While one lives, the leak checker passes over what this thread allocates. For a test of a road where memory runs
/// out whose leftovers are known and not yet given back (each use says which), so that the sanitizer still checks
/// every other access that the test makes.
struct LeaksPassedOver {
    LeaksPassedOver()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~LeaksPassedOver()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    LeaksPassedOver(const LeaksPassedOver&) = delete;
    LeaksPassedOver& operator=(const LeaksPassedOver&) = delete;
};
