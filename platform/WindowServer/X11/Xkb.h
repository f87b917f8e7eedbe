// The keyboard extension's protocol. Its header names a field "explicit", which C++ reserves.
#pragma once

#define explicit explicitComponents
#include <xcb/xkb.h>
#undef explicit
