// The window whose definition is a classic procedure, to which it passes each request as a message.
#pragma once

#include "Events/EventOwners.h"
#include "Windows/Source/WindowData.h"

class ClassicWDEFAdapter : public WindowData {
public:
    explicit ClassicWDEFAdapter(PxObjectRef inRef);

    static KyStringRef GetClassID();

    OSStatus Initialize(EventRef inEvent) override;

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inAdapter);

    OSStatus HandleRequest(EventRef ioEvent);
    OSStatus HandleTrackingRegion(EventRef inEvent);
    OSStatus AnswerRegion(EventRef inEvent);
    void AnswerInit(EventRef ioEvent);
    void AnswerProxyDragImage(EventRef ioEvent);
    void AnswerMeasureTitle(EventRef ioEvent);
    /// Whatever the procedure does to the port's colours, pen and, if they are set up, fonts is undone.
    intptr_t DispatchToWDEF(SInt16 inMessage, intptr_t inParameter = 0, bool inSetUpFonts = true);

    OwnedEventHandler fHandler;
};
