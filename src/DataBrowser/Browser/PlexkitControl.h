// The framework that turns an object into the definition of one control: a wrapper of the control, and the
// definition base to which one static entry point hands every classic definition message as a virtual call.
#pragma once

#include "DataBrowser/Core/ClientProxy.h"

#include <Plexa/ControlDefProcs.h>
#include <Plexa/Controls.h>
#include <Plexa/Drag.h>
#include <Plexa/HelpTags.h>

#include <memory>

class TGrafPortSetter;

/// The control that an object serves. The object is found again through the control's data handle.
class PlexkitControl {
public:
    explicit PlexkitControl(ControlRef inControl, bool inUnused = false);
    PlexkitControl(const PlexkitControl&) = delete;
    PlexkitControl& operator=(const PlexkitControl&) = delete;

    /// The view frame as the integer rectangle that encloses it.
    virtual void GetFrame(Rect& outFrame) const;
    /// Sets the frame without drawing; the visibility stays as it was.
    virtual void SetFrame(const Rect& inFrame);
    /// The view bounds as an integer rectangle.
    virtual void GetBounds(Rect& outBounds) const;
    /// Detaches the object from the control's data handle when the handle still names it.
    virtual ~PlexkitControl();

    ControlRef GetControlRef() const { return fControl; }
    WindowRef GetWindow() const;
    bool Active() const;
    bool Visible() const;
    void Visible(bool inVisible, bool inDraw);

    /// The control's features, 0 when they cannot be read.
    UInt32 GetControlFeatures() const;
    /// Sends the idle message when the control wants idle time.
    void Idle();
    void Draw() const;
    ControlPartCode Track(const EventRecord& inEvent, ControlActionUPP inAction);
    ControlPartCode KeyDown(const EventRecord& inEvent);

    /// Between global coordinates and those of the control's view, in place.
    void GlobalToViewPoint(Point* ioPoint) const;
    void ViewToGlobalPoint(Point* ioPoint) const;
    void ViewToGlobalRect(Rect* ioRect) const;

protected:
    ControlRef fControl;
};

/// Between global coordinates and those of a control's view, in place, for code that has only the control.
void ControlGlobalToViewPoint(ControlRef inControl, Point* ioPoint);
void ControlViewToGlobalPoint(ControlRef inControl, Point* ioPoint);
void ControlViewToGlobalRect(ControlRef inControl, Rect* ioRect);

/// The control features that the message dispatch tests, by the names of its reports.
enum : UInt32 {
    kPlexkitFeatureEmbedding = kControlSupportsEmbedding,
    kPlexkitFeatureFocus = kControlSupportsFocus,
    kPlexkitFeatureIdle = kControlWantsIdle,
    kPlexkitFeatureActivate = kControlWantsActivate,
    kPlexkitFeatureTracking = kControlHandlesTracking,
    kPlexkitFeatureDataAccess = kControlSupportsDataAccess,
    kPlexkitFeatureCalcBestRect = kControlSupportsCalcBestRect,
    kPlexkitFeatureDragAndDrop = kControlSupportsDragAndDrop,
    kPlexkitFeatureGetRegion = kControlSupportsGetRegion,
    kPlexkitFeatureSetCursor = kControlSupportsSetCursor,
    kPlexkitFeatureContextualMenus = kControlSupportsContextualMenus,
    kPlexkitFeatureClickActivation = kControlSupportsClickActivation,
};

/// The definition base: each classic message becomes one virtual operation. Those without a body are the derived
/// class's; the others default to doing nothing.
class Plexkit_CDEF : public PlexkitControl, public IObjectDispatcher {
public:
    Plexkit_CDEF(ControlRef inControl, Collection inCollection, SInt16 inVariant);
    ~Plexkit_CDEF() override = default;

    virtual void Idle() = 0;
    virtual void ActiveStateChanged(bool inActive) = 0;
    virtual void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) = 0;
    virtual UInt32 GetControlFeatures() const = 0;
    virtual ControlPartCode Focus(ControlPartCode inPart) = 0;
    virtual bool ShowContextualMenu(Point inWhere, bool inAllowed) = 0;
    virtual bool SetCursor(Point inWhere, UInt16 inModifiers) const = 0;
    virtual void AddRemoveSubControl(ControlRef inControl, bool inAdded);
    virtual void HelpContent(Point inWhere, SInt16 inRequest, SInt16* ioProvided, HMHelpContentRec* ioContent) const;
    virtual bool DragEnter(DragRef inDrag);
    virtual bool DragLeave(DragRef inDrag);
    virtual bool DragWithin(DragRef inDrag);
    virtual OSStatus DragReceive(DragRef inDrag);
    virtual OSStatus CalcBestRect(ControlCalcSizeRec& ioSize) const;
    virtual OSStatus CalcRegion(RgnHandle ioRegion, ControlPartCode inPart) const;
    virtual ClickActivationResult GetClickActivation(Point inWhere, UInt16 inModifiers) const = 0;
    /// -2 for a point in the bounds cache, else 0.
    virtual ControlPartCode HitTest(Point inWhere) const;
    virtual ControlPartCode Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers) = 0;
    virtual ControlPartCode KeyDown(
        SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers, EventTime inWhen, bool inAllowTypeSelection) = 0;

    /// Tells SetBounds once when the bounds changed since the last time.
    void SynchronizeBounds();
    /// Debugging checks of the port origin, empty in this library.
    void CheckOrigin(SInt16 inMessage) const;
    void CheckOrigin(const char* inLabel) const;
    /// Whether the window port's top-left corner is not (0, 0).
    bool BadOrigin() const;
    bool Contains(Point inWhere) const;

    /// The object behind a control, or null.
    static Plexkit_CDEF* FromControl(ControlRef inControl);
    static PxRefCon EntryPoint(
        SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);
    static OSStatus HMControlContent(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
        HMContentProvidedType* ioProvided, HMHelpContentRec* ioContent);

    /// Readies the port around a call in a non-compositing window: optionally the window's port, with its origin at
    /// (0, 0) until the guard ends. A compositing window is left alone.
    class [[nodiscard]] PrepPort {
    public:
        PrepPort(const Plexkit_CDEF& inControl, bool inUseWindowPort);
        PrepPort(const PrepPort&) = delete;
        PrepPort& operator=(const PrepPort&) = delete;
        ~PrepPort();

    private:
        Point fOldOrigin {};
        std::unique_ptr<TGrafPortSetter> fPortSetter;
        bool fDidWork = false;
    };

protected:
    Rect fBoundsCache {};
    static const HMControlContentUPP sHelpContentProc;
};

/// The classic definition procedure of the data browser.
PxRefCon DataBrowserCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);
