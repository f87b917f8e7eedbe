// Leaving out, in a build under the address sanitizer, a test whose fault shows only there and is still to be mended.
#pragma once

#include <gtest/gtest.h>

/// Skips the running test, saying why, in a build under the address sanitizer, whose allocator takes other roads
/// through a shortage; elsewhere the test runs.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER(why) GTEST_SKIP() << (why)
#else
#define SKIP_UNDER_ADDRESS_SANITIZER(why) static_cast<void>(0)
#endif
