// The toolbar that a window carries above its content.
#pragma once

#include <Platform/KyString.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OptionBits) {
    kPxToolbarAttrConfigurable = 1u << 1,
};

enum PX_TYPED(UInt32) {
    kPxCommandShowToolbar = 'tbsh',
    kPxCommandHideToolbar = 'tbhd',
    kPxCommandCustomizeToolbar = 'tcfg',
};

enum PX_TYPED(OSType) {
    kEventClassToolbar = 'tbar',
};

enum PX_TYPED(UInt32) {
    kEventToolbarItemAdded = 5,
    kEventToolbarItemRemoved = 6,
    kEventToolbarDisplayModeChanged = 7,
    kEventToolbarDisplaySizeChanged = 8,
    kEventToolbarLayoutChanged = 9,
    kEventToolbarBeginMultiChange = 12,
    kEventToolbarEndMultiChange = 13,
};

PLEXA_EXPORT OSStatus PxToolbarGetAttributes(PxToolbarRef inToolbar, OptionBits* outAttributes);
/// The caller releases the identifier.
PLEXA_EXPORT OSStatus PxToolbarCopyIdentifier(PxToolbarRef inToolbar, KyStringRef* outIdentifier);

/// The toolbar that an item is in, borrowed, or NULL.
PLEXA_EXPORT PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef inItem);

PX_END_C
