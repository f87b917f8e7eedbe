// CCommandObject, the standard command handler of one engine: a handler for command events on a target object
// that passes the edit commands to the object's event handler and the spelling commands to its spell checker, as
// the option bits allow.
#pragma once

#include <Plexa/EventTargets.h>
#include <Plexa/Menus.h>
#include <Plexa/Types.h>

class CDozazirudu;

class CCommandObject {
public:
    CCommandObject(PxObjectRef inTarget, CDozazirudu* inEngine, UInt32 inOptions);
    ~CCommandObject();
    CCommandObject(const CCommandObject&) = delete;
    CCommandObject& operator=(const CCommandObject&) = delete;

    /// Moves the handler to another object's target; nothing for the same object.
    void SetTargetObject(PxObjectRef inTarget);
    PxObjectRef GetTargetObject() const { return fObject; }
    UInt32 GetCommandOptions() const { return fCommandOptions; }
    void SetCommandOptions(UInt32 inOptions) { fCommandOptions = inOptions; }
    OSStatus HandlerDispatcher(EventRef inEvent);

    EventHandlerRef fCommandHandlerRef = nullptr;
    PxObjectRef fObject = nullptr;
    CDozazirudu* fDozaziruduObject = nullptr;
    UInt32 fCommandOptions = 0;
};

OSStatus CommandEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
/// Trims a contextual menu: without edit items, cut, copy, paste and the separator after them go.
OSStatus PrepareContextualMenu(MenuRef inMenu, Boolean inKeepEditItems);
