// The menu-bar extras: small menus of the system at the right end of the menu bar, each named by the location of
// its bundle. Nothing here draws them: the window server keeps which are in the menu bar, and where.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/KyURL.h>

PX_BEGIN_C

/// The position of an extra among the others; lower ones stand further to the right.
typedef SInt32 MenuBarExtraPosition;

/// Whether the extra of that bundle is in the menu bar.
PLEXA_EXPORT Boolean MenuBarExtraIsPresent(KyURLRef inBundleURL);
/// Adds the extra at the position; paramErr without a location, and nothing changes when it is there already.
PLEXA_EXPORT OSStatus MenuBarExtraAdd(KyURLRef inBundleURL, MenuBarExtraPosition inPosition);
/// Takes the extra out of the menu bar; paramErr when it is not there.
PLEXA_EXPORT OSStatus MenuBarExtraRemove(KyURLRef inBundleURL);
/// The position that the extra was added at, or 0 when it is not in the menu bar.
PLEXA_EXPORT MenuBarExtraPosition MenuBarExtraGetPosition(KyURLRef inBundleURL);

PX_END_C
