// The objects of a design file that make views, and the protocol by which a tree of them becomes a tree of views.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/HelpTags.h>

class FwTalvinPxLayoutInfo;

/// The view of a creation call that succeeded, read after the call has set it.
inline ControlRef MadeView(OSStatus inStatus, const ControlRef& inControl)
{
    return inStatus == noErr ? inControl : nullptr;
}

/// What every view of a design file has. An object makes its view once per build, and forgets it after the build,
/// so that the next build makes fresh views. The views belong to the window.
class FwTalvinControl : public FwObject {
public:
    /// A font style that no file has set.
    static constexpr SInt16 kNoFontStyle = 9999;

    FwTalvinControl();
    ~FwTalvinControl() override;
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    void DropReferences() override;

    /// The kind's view; null when none could be made.
    virtual ControlRef newControlRef(WindowRef inWindow) = 0;
    /// Applies what all views share to a new view.
    virtual void postCreateControl(WindowRef inWindow, ControlRef inControl);
    virtual ControlSize defaultControlSize() const { return kControlSizeNormal; }
    virtual ControlSize realControlSize() const { return fControlSize; }
    virtual void hideOrShowControl(ControlRef inControl);
    /// Makes, embeds and configures the view, and in a container its subviews. Call it through Build.
    virtual ControlRef createControlHierarchy(WindowRef inWindow, ControlRef inParent);
    /// Call it through Forget.
    virtual void blowAwayControlRef();

    /// Builds the object's part of the tree, unless the build already holds it, as a file whose objects contain
    /// themselves would have it.
    static ControlRef Build(FwObject* inObject, WindowRef inWindow, ControlRef inParent);
    /// Ends the build for the object and the objects inside it.
    static void Forget(FwObject* inObject);

    /// The view of this build, made now when there is none yet.
    ControlRef getControlRef(WindowRef inWindow);
    /// Lets go of the view of this build, which is disposed of when nothing holds it.
    void forgetView();
    const Rect& getBounds() const { return fBoundsRect; }
    /// Borrowed.
    KyStringRef getTitle() const { return fTitle; }
    ControlSize controlSize() const { return fControlSize; }
    bool isNormalSizeControl() const { return fControlSize == kControlSizeNormal; }
    bool isFieldEditor() const { return fIsFieldEditor; }
    bool sendsCmdToUserFocus() const { return fCmdToUserFocus; }
    /// The font that the file sets, or the system font of the view's size.
    SInt16 systemFont() const;
    /// Gives a view of a small or mini size the system font of that size, unless the file sets a font.
    void setFontStyleForControlSize(ControlRef inControl) const;

protected:
    /// The view's font style record; all zero when it has none.
    static ControlFontStyleRec FontStyleOf(ControlRef inControl);
    /// The record's font becomes the file's, with the flag that says which kind of font it is.
    static void UseFont(ControlFontStyleRec& ioStyle, SInt16 inFont);

    ControlRef fControlRef = nullptr;
    ControlID fControlID {};
    Boolean fEnabled = true;
    Boolean fHidden = false;
    Ref<KyStringRef> fTitle;
    UInt32 fCommand = 0;
    ControlSize fControlSize = kControlSizeNormal;
    Rect fBoundsRect {};
    PxRect fViewFrame {};
    Ref<KyStringRef> fHelpTagText;
    Ref<KyStringRef> fHelpTagExtendedText;
    HMTagDisplaySide fHelpTagDisplaySide = 0;
    Ref<FwDictionary> fAuxiliaryDictionary;
    SInt16 fFontStyle = kNoFontStyle;
    RGBColor fForeColor {};
    SInt16 fJustification = 0;
    Ref<FwTalvinPxLayoutInfo> fLayoutInfo;
    Boolean fLayoutSuspended = false;
    Boolean fIsFieldEditor = false;
    Boolean fCmdToUserFocus = false;

private:
    void ApplyFontStyle(ControlRef inControl) const;
    void ApplyHelpTag(ControlRef inControl) const;

    bool fInBuild = false; ///< From Build to Forget.
};

/// A view with subviews, built after it in the order of the list.
class FwTalvinContainer : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    void DropReferences() override;

    /// A bare container makes no view; its subviews then have none to be embedded in.
    ControlRef newControlRef(WindowRef) override { return nullptr; }
    ControlRef createControlHierarchy(WindowRef inWindow, ControlRef inParent) override;
    void blowAwayControlRef() override;

protected:
    /// Calls the function with each entry that is a control, borrowed, in list order. It allocates nothing, so that a
    /// build that memory cuts short can still be forgotten.
    template<typename Function>
    void ForEachSubview(Function&& inFunction) const
    {
        if (fSubviews == nullptr)
            return;
        for (const Ref<FwObject>& entry : fSubviews->objects) {
            if (auto* subview = dynamic_cast<FwTalvinControl*>(entry.Get()))
                inFunction(subview);
        }
    }
    bool HasSubviews() const;

    Ref<FwArray> fSubviews;
};

/// The top of a window's tree: its view is the window's root view.
class FwTalvinRootControl : public FwTalvinContainer {
public:
    ControlRef newControlRef(WindowRef inWindow) override;
};
