// The distances between the origins from which the platform and the host count time.
#pragma once

#include <Platform/Base.h>

constexpr SInt64 kSecondsFrom1904To1970 = 2'082'844'800;
constexpr SInt64 kSecondsFrom1904To2001 = 3'061'152'000;
