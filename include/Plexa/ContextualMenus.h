// Contextual menus.
#pragma once

#include <Platform/KyUUID.h>
#include <Platform/OvDescriptors.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// Whether a mouse event asks for one: the secondary button, or the primary one with control and no other modifier.
PLEXA_EXPORT Boolean IsShowContextualMenuEvent(EventRef inEvent);

/// Makes the process a client of contextual menus, and tells whether it is one. The serial number is not read.
PLEXA_EXPORT OSStatus InitContextualMenus(void);
PLEXA_EXPORT Boolean ProcessIsContextualMenuClient(const ProcessSerialNumber* inProcess);

/// Releases the plug-ins, and looks for them again.
PLEXA_EXPORT OSStatus ReloadContextualMenuPlugins(void);

/// The type for which a plug-in's factories make instances, and the interface that those are asked for.
#define kContextualMenuTypeID                                                                                          \
    KyUUIDGetConstantUUIDWithBytes(                                                                                    \
        NULL, 0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11, 0xD5, 0x80, 0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC)
#define kContextualMenuInterfaceID                                                                                     \
    KyUUIDGetConstantUUIDWithBytes(                                                                                    \
        NULL, 0x32, 0x99, 0x7B, 0x62, 0x3E, 0x66, 0x11, 0xD5, 0xBE, 0xAB, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC)

/// The keys of a record that describes one of a plug-in's commands.
enum PX_TYPED(OvKeyword) {
    keyContextualMenuName = 'pnam',
    keyContextualMenuSubmenu = 'cmsb', ///< A list of such records.
    keyContextualMenuCommandID = 'cmcd',
    keyContextualMenuAttributes = 'cmat',
    keyContextualMenuModifiers = 'cmmd',
};

/// An instance begins with a pointer to this table, and is the first argument of each call.
typedef struct ContextualMenuInterfaceStruct {
    void* _reserved;
    SInt32 (*QueryInterface)(void* inInstance, KyUUIDBytes inInterfaceID, void** outInterface);
    UInt32 (*AddRef)(void* inInstance);
    UInt32 (*Release)(void* inInstance);
    OSStatus (*ExamineContext)(void* inInstance, const OvDesc* inContext, OvDescList* outCommands);
    OSStatus (*HandleSelection)(void* inInstance, OvDesc* inContext, SInt32 inCommandID);
    void (*PostMenuCleanup)(void* inInstance); ///< May be null.
} ContextualMenuInterfaceStruct;

PX_END_C
