// How much of the system's interface shows while the application is in front.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef UInt32 SystemUIMode;
enum PX_TYPED(SystemUIMode) {
    kUIModeNormal = 0,
    kUIModeContentSuppressed = 1,
    kUIModeContentHidden = 2,
    kUIModeAllHidden = 3,
    kUIModeAllSuppressed = 4,
};

/// The mode of the front process.
PLEXA_EXPORT OSStatus _GetActiveSystemUIMode(SystemUIMode* outMode);

typedef OptionBits SystemUIOptions;
enum PX_TYPED(SystemUIOptions) {
    kUIOptionAutoShowMenuBar = 1u << 0, ///< The hidden bar slides in when the mouse rests at the top of the screen.
    kUIOptionDisableSystemMenu = 1u << 2,
    kUIOptionDisableProcessSwitch = 1u << 3,
    kUIOptionDisableForceQuit = 1u << 4,
    kUIOptionDisableSessionTerminate = 1u << 5,
    kUIOptionDisableHide = 1u << 6,
    kUIOptionDisableWindowOverview = 1u << 7,
    kUIOptionDisableWidgetLayer = 1u << 8,
};

/// Sets the mode, with those of the options that it allows. An unknown mode or option gives paramErr.
PLEXA_EXPORT OSStatus SetSystemUIMode(SystemUIMode inMode, SystemUIOptions inOptions);
PLEXA_EXPORT OSStatus _SetSystemUIMode(SystemUIMode inMode, SystemUIOptions inOptions);

/// Returns the mode as well. Either output may be null.
PLEXA_EXPORT SystemUIMode GetSystemUIMode(SystemUIMode* outMode, SystemUIOptions* outOptions);
PLEXA_EXPORT SystemUIMode _GetSystemUIMode(SystemUIMode* outMode, SystemUIOptions* outOptions);

/// The mode that a process's attribute word names.
PLEXA_EXPORT UInt32 _SystemUIModeFromProcessAttributes(UInt32 inAttributes);

PX_END_C
