// Connections to the window server, its notifications, the session, and the holding of screen updates.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/KyKernelPort.h>

PX_BEGIN_C

/// The process's own connection, opened on first use. The four calls give the same number.
PLEXA_EXPORT DwSConnectionID GetDwSConnectionID(void);
PLEXA_EXPORT DwSConnectionID GetDwSContext(void);
PLEXA_EXPORT DwSConnectionID DwSMainConnectionID(void);

/// Opens a further connection, which receives the records that its background mask selects.
PLEXA_EXPORT DwSError DwSNewConnection(const void* inReserved, DwSConnectionID* outConnection);
/// Closes a connection of DwSNewConnection, with its windows and hot keys.
PLEXA_EXPORT DwSError DwSReleaseConnection(DwSConnectionID inConnection);

/// On the record that says that the host's keyboard changed: puts that change's layout in the folder of layouts, so
/// that changes that come one after another are read in their turn. False when no change waits.
PLEXA_EXPORT Boolean DwSTakeHostKeyboardLayout(void);

/// The port that stands for the server itself; borrowed. The server lives as long as the process.
PLEXA_EXPORT KyKernelPortRef DwWindowServerKyKernelPort(void);

/// Keeps the screen as it is until the matching DwSReenableUpdate. Calls nest.
PLEXA_EXPORT DwSError DwSDisableUpdate(DwSConnectionID inConnection);
/// kDwSErrorInvalidOperation when updates are not held.
PLEXA_EXPORT DwSError DwSReenableUpdate(DwSConnectionID inConnection);

/// Names the port that gets a message after each update of the screen, and turns those messages on.
PLEXA_EXPORT DwSError DwSSetDeferredUpdateNotificationPort(
    DwSConnectionID inConnection, KernelPort inPort, UInt32 inFlags);
PLEXA_EXPORT DwSError DwSEnableDeferredUpdateNotifications(DwSConnectionID inConnection, Boolean inEnable);
/// Reads from such a message the time of the display's next refresh, in seconds since start-up.
PLEXA_EXPORT DwSError DwSUnpackDeferredUpdateNotification(const void* inMessage, KyIndex inSize, double* outNextUpdate);

/// Rates per second since the last call: screen updates, pixels composited, wake-ups of clients, calls to the server.
PLEXA_EXPORT DwSError DwSGetPerformanceData(DwSConnectionID inConnection, float* outUpdateRate, float* outPixelRate,
    float* outContextSwitches, float* outCalls);

typedef UInt32 DwSNotificationType;
enum PX_TYPED(DwSNotificationType) {
    kDwSEventNotificationSymbolicHotKeyChanged = 760, ///< With a DwSSymbolicHotKeyNotice, as are the next two.
    kDwSEventNotificationSymbolicHotKeyDisabled = 761,
    kDwSEventNotificationSymbolicHotKeyEnabled = 762,
    kDwSEventNotificationHotKeysGloballyDisabled = 763,
    kDwSEventNotificationHotKeysGloballyEnabled = 764,
    kDwSEventNotificationHotKeysGloballyDisabledExceptAccess = 765,
    kDwSEventNotificationHotKeysGloballyEnabledExceptAccess = 766,
    kDwSNotificationMenuBarHidden = 1301,
    kDwSNotificationMenuBarShown = 1302,
};

typedef void (*DwSNotifyProcPtr)(DwSNotificationType inType, void* inData, UInt32 inDataSize, void* inUserData);

/// The procedure is called on the thread that changes a hot key, and from the main run loop for the menu bar.
PLEXA_EXPORT DwSError DwSRegisterNotifyProc(DwSNotifyProcPtr inProc, DwSNotificationType inType, void* inUserData);
PLEXA_EXPORT DwSError DwSRemoveNotifyProc(DwSNotifyProcPtr inProc, DwSNotificationType inType, void* inUserData);

/// Who a key-translation table is set for.
enum PX_TYPED(UInt32) {
    kDwSKeyTranslationTableGlobal = 1,     ///< Every connection that has none of its own.
    kDwSKeyTranslationTableConnection = 2, ///< This connection alone.
};

/// Keeps a copy of a key-translation table of a type ('uchr', 'KCHR') for the scope; no data or a size of 0 takes
/// it away. The host's own keyboard mapping turns key codes into characters: the tables are kept, and answered.
PLEXA_EXPORT DwSError DwSSetKeyTranslationTableFromPtr(
    DwSConnectionID inConnection, UInt32 inType, const void* inData, UInt32 inSize, UInt32 inScope);
/// The table of a type in force for the connection: its own, else the global one. A new data object, which the
/// caller releases, or NULL when there is none.
PLEXA_EXPORT KyDataRef DwSCopyKeyTranslationTable(DwSConnectionID inConnection, UInt32 inType);

/// The key of the Boolean that says whether the user's session has the screen.
#define kDwSSessionOnConsoleKey KYSTR("kDwSSessionOnConsoleKey")
/// The caller releases the dictionary.
PLEXA_EXPORT KyDictionaryRef DwSCopyCurrentSessionDictionary(void);

/// Glyphs are cached inside the process, so there is no shared cache: the answer is null, and nothing waits to be
/// committed.
PLEXA_EXPORT void* DwSSharedFontCache(void);
PLEXA_EXPORT DwSError DwSCacheCommit(void* inCache, UInt32 inFlags);

PX_END_C
