// The steps of the application object's handlers, and the hot keys that the event source asks about.
#pragma once

#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/HotKeys.h>

/// The bits of an activation event's attributes.
constexpr UInt32 kActivationHoldsOrdering = 0x10;
constexpr UInt32 kActivationGivesUpMenuBar = 0x40;

/// The handler of the application's quit, standard commands and inter-application events, installed on the application
/// target below its own handlers for a loop whose running flag it clears on a quit; null when it cannot be installed.
EventHandlerRef InstallStandardApplicationHandler(bool* ioRunning);
/// Its procedure, the same on every call.
EventHandlerUPP GetStandardApplicationEventHandler();

/// Hands the inter-application event library the toolbox's callbacks, once.
void INIT_OrvelEvents();

OSStatus HandleCommandEvent(EventRef inEvent);
OSStatus HandleCompatibilityKeyEvent(EventRef inEvent);
void EnableMenuItemCommands(EventRef inEvent);
void FocusNextWindowOfClass(EventRef inEvent, bool inFloating);
OSStatus FocusToolbarOrDrawerOfFrontDocumentWindow(EventRef inEvent, UInt32 inWindowEventKind);
/// The queue, if given, is the one that still holds the event.
OSStatus ProcessUIScriptingEvent(EventRef inEvent, EventQueueRef inQueue);
OSStatus ProcessRAPPEvent(EventRef inEvent);
OSStatus ConstrainWindowsOnDevice(EventRef inEvent);

/// Acts on a raw key, or a registered hot key, that is one of those which move the focus.
OSStatus HandlePossibleKeyFocusKey(EventRef inEvent);
bool HandleKeyFocusHotKey(EventHotKeyRef inHotKey);
OSStatus SwitchControlAccessMode();

bool IsValidHotKey(EventHotKeyRef inHotKey);
OSStatus CreateHotKeyEvent(EventHotKeyRef inHotKey, UInt32 inKind, EventRef* outEvent);
