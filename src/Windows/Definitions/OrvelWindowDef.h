// The base of the built-in window definitions: it turns each definition request into a virtual operation.
#pragma once

#include "Events/EventOwners.h"
#include "Windows/Source/WindowData.h"

#include <Platform/EventStatus.h>

struct PxCommand;

class OrvelWindowDef : public WindowData {
public:
    explicit OrvelWindowDef(PxObjectRef inRef);

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;

protected:
    /// Has one more type of event reach HandleEvent; a failure is one of the window's making.
    void RegisterForEvent(UInt32 inClass, UInt32 inKind);
    /// As RegisterForEvent, for a window that is made: the failure is the caller's to answer.
    OSStatus AddEventType(UInt32 inClass, UInt32 inKind);

    virtual OSStatus InitWithEvent(EventRef) { return noErr; }
    virtual void InitializeWindowData() { }
    /// What the definition itself announces. The window's features hold these and more.
    virtual UInt32 GetFeatures() { return kWindowCanGetWindowRegion; }

    /// Whether the definition has painted the window.
    virtual bool Paint() { return false; }
    virtual void DrawFrame() { }
    virtual void DrawPart(WindowDefPartCode) { }
    virtual void DrawGrowOutline(const Rect& /*inGlobalRect*/) { }
    virtual void DrawGrowRegionAndDelimiters() { }

    virtual WindowDefPartCode HitSelf(Point) { return wInContent; }
    virtual UInt32 GetGrowSides(Point) { return 0; }
    /// The rectangle may be null, for the window's own.
    virtual OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect);
    virtual OSStatus GetGrowImageRegion(const Rect* inGlobalPortRect, RgnHandle ioRegion);
    virtual void GetFrameMetrics(Rect* outMetrics) { *outMetrics = {}; }

    virtual void SetModified(bool) { }
    virtual void DragHilite(bool) { }
    virtual void StateChanged(UInt32) { }

    virtual OSStatus MeasureTitle(SInt16* /*outFullWidth*/, SInt16* /*outTextWidth*/) { return eventNotHandledErr; }
    /// The image is the caller's to release, in either form.
    virtual OSStatus SetupProxyDragImage(RgnHandle /*outImageRgn*/, DwImageRef*) { return eventNotHandledErr; }
    virtual OSStatus SetupProxyDragImage(RgnHandle /*outImageRgn*/, RgnHandle /*outOutlineRgn*/, GWorldPtr*)
    {
        return eventNotHandledErr;
    }

    virtual void SetToolbar(PxToolbarRef) { }
    virtual void ShowHideToolbar(bool /*inShow*/, bool /*inAnimate*/) { }
    virtual bool IsToolbarVisible() { return false; }
    /// These three say whether they handled the request.
    virtual bool ToggleToolbarVisible() { return false; }
    virtual bool ProcessCommand(const PxCommand&) { return false; }
    virtual bool UpdateCommandStatus(const PxCommand&) { return false; }

    Rect PortRectOrGiven(const Rect* inGlobalPortRect) const;

private:
    static OSStatus ClassHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition);

    OSStatus AllowArchiving();
    OSStatus HandleRequest(EventRef ioEvent);
    OSStatus AnswerHitTest(EventRef ioEvent);
    OSStatus AnswerRegion(EventRef inEvent);
    OSStatus AnswerProxyDragImage(EventRef ioEvent);
    OSStatus AnswerMeasureTitle(EventRef ioEvent);

    OwnedEventHandler fHandler;
};
