// The calls that walk and change the tree of views.
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Platform/KyArray.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

namespace {

/// In a window that does not composite, views belong inside the root control.
OSStatus Embed(PxView* inParent, PxView* inChild)
{
    // All three tests must hold for the refusal: the parent is in a window, that window does not
    // composite, and the parent is a content view. A content view that is not in a window yet
    // still takes children, because GetWindowRef gives null and the first test fails.
    // CreateRootControl calls AddSubView directly for this reason: its root goes straight into
    // such a content view, which this check would turn down.
    const bool isPortBasedContent = inParent->GetWindowRef() != nullptr && !inParent->IsWindowCompositing()
        && inParent->IsOfKind(kControlKindContentView);
    PX_REQUIRE(!isPortBasedContent, "cantEmbedIntoContentView", kNeedsCompositingWindowErr);
    return inParent->AddSubView(inChild);
}

// Finds the view that controls are embedded into. With compositing that is the window's content
// view. Without it, it is the root recorded for the window, as CreateRootControl does, so the
// answer is null until one is recorded and callers have to check for that.
PxView* RootControlOf(WindowRef inWindow)
{
    if (_TestWindowAttribute(inWindow, kWindowCompositingAttribute))
        return PxView::FindPxView(_GetWindowContentControl(inWindow));
    return PxView::GetNonCompositedRootForWindow(inWindow);
}

// The five navigation calls below differ only in the link they follow, so each passes a PxView
// getter as inLink. A link that leads nowhere gives a null reference, the same answer as for an
// invalid view, so the caller cannot tell the two apart.
PxViewRef Follow(PxViewRef inView, PxView* (PxView::*inLink)() const)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", PxViewRef {});
    return RefOfView((view->*inLink)());
}

OSStatus GetIndexed(const PxView& inView, UInt16 inIndex, const char* inLabel, PxViewRef* outSubview)
{
    const PxView* const subview = inView.GetNthSubPane(inIndex);
    // A bad index returns before the store, so the caller's variable keeps its old value. This
    // differs from AnswerSearch, which clears the output when nothing is found.
    PX_REQUIRE(subview != nullptr, inLabel, paramErr);
    *outSubview = subview->GetControlRef();
    return noErr;
}

OSStatus AnswerSearch(const PxView* inFound, PxViewRef* outView)
{
    *outView = RefOfView(inFound);
    // The output has been written by now either way: a failed search leaves null there as well as
    // returning kUnknownViewErr.
    return inFound != nullptr ? OSStatus { noErr } : kUnknownViewErr;
}

}

Boolean PxViewIsValid(PxViewRef inView)
try {
    return PxView::FindPxView(inView) != nullptr;
}
PX_CATCH(false)

Boolean IsValidControlHandle(ControlRef inControl)
try {
    return PxViewIsValid(inControl);
}
PX_CATCH(false)

EventTargetRef PxViewGetEventTarget(PxViewRef inView)
try {
    PxView* const view = PxView::FindPxView(inView);
    return view != nullptr ? view->GetEventTarget() : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxViewAddSubview(PxViewRef inParent, PxViewRef inChild)
try {
    // The parent is checked first, but both failures give kInvalidViewErr; just the label tells
    // which of the two references was bad.
    PX_REQUIRE_VIEW(parent, inParent, "parentInvalid", kInvalidViewErr);
    PX_REQUIRE_VIEW(child, inChild, "childInvalid", kInvalidViewErr);
    return Embed(parent, child);
}
PX_CATCH(memFullErr)

OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer)
try {
    PX_REQUIRE_VIEW(child, inControl, "childInvalid", kInvalidViewErr);
    PX_REQUIRE_VIEW(parent, inContainer, "parentInvalid", kInvalidViewErr);
    // Unlike PxViewAddSubview, this call insists that the container is already in a valid window,
    // so a hierarchy that has no window yet cannot be built through it.
    PX_REQUIRE(IsValidWindowPtr(parent->GetWindowRef()), "errInvalidContainerWindow", errInvalidWindowRef);
    // A root has to stay at the top of its own tree, so it is refused as a child before Embed
    // could move it under another view.
    PX_REQUIRE(!child->GetIsRoot(), "cantEmbedRoot", kCannotEmbedRootErr);
    return Embed(parent, child);
}
PX_CATCH(memFullErr)

OSStatus AutoEmbedControl(ControlRef inControl, WindowRef inWindow)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(IsValidWindowPtr(inWindow), "windowInvalid", errInvalidWindowRef);
    PxView* const root = RootControlOf(inWindow);
    // In a window that does not composite, this fails until a root has been recorded, so
    // CreateRootControl has to run before controls are embedded automatically.
    PX_REQUIRE(root != nullptr, "noRoot", kNoRootControlErr);
    return view->AutoEmbed(root);
}
PX_CATCH(memFullErr)

OSStatus PxViewRemoveFromSuperview(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    view->RemoveFromSuperView();
    return noErr;
}
PX_CATCH(memFullErr)

PxViewRef PxViewGetSuperview(PxViewRef inView)
try {
    return Follow(inView, &PxView::GetParentPane);
}
PX_CATCH(nullptr)

PxViewRef PxViewGetFirstSubview(PxViewRef inView)
try {
    return Follow(inView, &PxView::GetFirstSubPane);
}
PX_CATCH(nullptr)

PxViewRef PxViewGetLastSubview(PxViewRef inView)
try {
    return Follow(inView, &PxView::GetLastSubPane);
}
PX_CATCH(nullptr)

PxViewRef PxViewGetNextView(PxViewRef inView)
try {
    return Follow(inView, &PxView::GetNextPane);
}
PX_CATCH(nullptr)

PxViewRef PxViewGetPreviousView(PxViewRef inView)
try {
    return Follow(inView, &PxView::GetPrevPane);
}
PX_CATCH(nullptr)

OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent)
try {
    // The control is checked before the output pointer, so an invalid control with a null pointer
    // gives kInvalidViewErr rather than paramErr.
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(outParent != nullptr, "nilParentPtr", paramErr);
    *outParent = view->GetIsRoot() ? nullptr : RefOfView(view->GetParent());
    // A root reports paramErr although its output was written: the null stored above is the real
    // answer, and the status says that there is no parent to give.
    return view->GetIsRoot() ? paramErr : noErr;
}
PX_CATCH(memFullErr)

OSStatus CountSubControls(ControlRef inControl, UInt16* outCount)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(outCount != nullptr, "nilCountPtr", paramErr);
    *outCount = view->CountSubPanes();
    // The count is stored before this decision. A view with 3 subviews gives noErr whatever its
    // features; one with 0 gives noErr if it supports embedding, and otherwise kNotEmbedderErr
    // with a stored count of 0.
    return *outCount != 0 || view->HasFeature(kControlSupportsEmbedding) ? OSStatus { noErr } : kNotEmbedderErr;
}
PX_CATCH(memFullErr)

SInt32 PxViewCountSubviews(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", 0);
    // The answer 0 covers an invalid view, a view that cannot embed and an embedder that is empty.
    // A caller who must tell them apart needs the status of CountSubControls.
    PX_REQUIRE(view->GetFeatures() & kControlSupportsEmbedding, "NotEmbedder", 0);
    return static_cast<SInt32>(view->CountSubviews());
}
PX_CATCH(SInt32 {})

OSStatus GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef* outChild)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(outChild != nullptr, "nilChildPtr", paramErr);
    // Testing the feature before the lookup makes a view that cannot embed answer kNotEmbedderErr,
    // instead of the paramErr that GetIndexed gives for an index without a subview.
    PX_REQUIRE(view->GetFeatures() & kControlSupportsEmbedding, "notEmbedder", kNotEmbedderErr);
    return GetIndexed(*view, inIndex, "badIndex", outChild);
}
PX_CATCH(memFullErr)

OSStatus PxViewGetIndexedSubview(PxViewRef inView, SInt32 inIndex, PxViewRef* outSubview)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(view->GetFeatures() & kControlSupportsEmbedding, "NotEmbedder", kNotEmbedderErr);
    PX_REQUIRE(outSubview != nullptr, "InvalidSubview", paramErr);
    return GetIndexed(*view, static_cast<UInt16>(inIndex), "InvalidIndex", outSubview);
}
PX_CATCH(memFullErr)

OSStatus _PxViewCopySubViews(PxViewRef inView, KyArrayRef* outSubviews)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outSubviews != nullptr, "badOutput", paramErr);
    // The Ref owns the array until Leak passes it to the caller, so a return from within the loop
    // frees it and leaves outSubviews untouched. A view without subviews gives an empty array and
    // noErr, not a null one.
    Ref<KyMutableArrayRef> array = Adopted(KyArrayCreateMutable(nullptr, 0, nullptr));
    PX_REQUIRE(array != nullptr, "cantAllocArray", memFullErr);
    // A child that memory is too short to append fails the copy: a copy without it would be a different tree.
    for (const PxView* subview = view->GetFirstSubview(); subview != nullptr; subview = subview->GetNextView())
        PX_REQUIRE(AppendValue(array, subview->GetControlRef()), "cantAllocArray", memFullErr);
    *outSubviews = array.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewFindByID(PxViewRef inStartView, PxViewID inID, PxViewRef* outView)
try {
    // An invalid start view is reported as paramErr here, not as the kInvalidViewErr that most
    // calls in this group use. Keep that in mind before unifying the checks, since callers can see
    // the difference.
    PX_REQUIRE_VIEW(start, inStartView, "InvalidStart", paramErr);
    PX_REQUIRE(outView != nullptr, "InvalidControlPtr", paramErr);
    return AnswerSearch(start->FindByID(inID), outView);
}
PX_CATCH(memFullErr)

OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "InvalidWindow", paramErr);
    PX_REQUIRE(inID != nullptr, "InvalidID", paramErr);
    PX_REQUIRE(outControl != nullptr, "InvalidControlPtr", paramErr);
    const PxView* found = nullptr;
    // The callback returns true to go on and false to stop. Stopping at the match matters because
    // found is assigned anew at every visit: with views A, B and C where B matches, going on to C
    // would set it back to null.
    DepthFirstTraversePanes(PxView::GetRootForWindow(inWindow), [&](const PxView* inView) {
        found = inView->HasID(*inID) ? inView : nullptr;
        return found == nullptr;
    });
    return AnswerSearch(found, outControl);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetZOrder(PxViewRef inView, PxViewZOrderOp inOp, PxViewRef inOther)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inOp == kPxViewZOrderAbove || inOp == kPxViewZOrderBelow, "badOrderOp", paramErr);
    PX_REQUIRE(view->GetParent() != nullptr, "noParent", paramErr);
    PxView* const other = PxView::FindPxView(inOther);
    // A null inOther is allowed and passes on as no reference view, but a reference that is given
    // and resolves to nothing is an error. Without this test a stale reference would quietly be
    // treated like null.
    PX_REQUIRE(inOther == nullptr || other != nullptr, "badReference", kInvalidViewErr);
    PX_REQUIRE(other == nullptr || other->GetParent() == view->GetParent(), "cantZOrderAcrossParents", paramErr);
    // The sibling test cannot catch this case, since a view has the same parent as itself.
    PX_REQUIRE(other != view, "cantOrderAboveOrBelowYourself", paramErr);
    inOp == kPxViewZOrderAbove ? view->OrderAbove(other) : view->OrderBelow(other);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetControlSupervisor(ControlRef inControl, ControlRef inBoss)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControl", kInvalidViewErr);
    PxView* const boss = PxView::FindPxView(inBoss);
    // As in PxViewSetZOrder, null is a valid request, here for no supervisor, and has to be kept
    // apart from a reference that does not resolve.
    PX_REQUIRE(inBoss == nullptr || boss != nullptr, "invalidBoss", kInvalidViewErr);
    // The windows are compared as they are, so two views that are both outside any window count as
    // matching.
    PX_REQUIRE(boss == nullptr || boss->GetWindowRef() == view->GetWindowRef(), "ownerMismatch", paramErr);
    view->SetSupervisor(boss);
    return noErr;
}
PX_CATCH(memFullErr)

PxViewRef PxViewGetRoot(WindowRef inWindow)
try {
    // This is the window's structure control, not the content control or recorded root that
    // RootControlOf and GetRootControl give, so the two kinds of root are not interchangeable.
    return _GetWindowStructureControl(inWindow);
}
PX_CATCH(nullptr)

WindowRef PxViewGetWindow(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", WindowRef {});
    return view->GetWindowRef();
}
PX_CATCH(nullptr)

WindowRef GetControlOwner(ControlRef inControl)
try {
    return PxViewGetWindow(inControl);
}
PX_CATCH(nullptr)

OSStatus _PxViewSetWindow(PxViewRef inView, WindowRef inWindow)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    view->SetWindowRef(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl)
try {
    // The output is cleared before the checks, so an invalid window leaves null there and not an
    // old reference. The write has to tolerate a null pointer because outControl is not tested
    // until two lines further down.
    StoreIfWanted(outControl, nullptr);
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindow", paramErr);
    PX_REQUIRE(outControl != nullptr, "nilRootPtr", paramErr);
    *outControl = RefOfView(RootControlOf(inWindow));
    return *outControl != nullptr ? OSStatus { noErr } : kNoRootControlErr;
}
PX_CATCH(memFullErr)

OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindow", paramErr);
    // A window has at most one recorded root. A compositing window is refused with the same status
    // below, because its content view already serves as the root.
    PX_REQUIRE(PxView::GetNonCompositedRootForWindow(inWindow) == nullptr, "rootAlreadyExists", kRootAlreadyExistsErr);
    if (_TestWindowAttribute(inWindow, kWindowCompositingAttribute))
        return kRootAlreadyExistsErr;
    PX_REQUIRE_VIEW(content, _GetWindowContentControl(inWindow), "CantGetContent", kInvalidViewErr);

    ControlRef control = nullptr;
    PX_TRY(_PxViewCreateCompatibilityRoot(&control), "CantCreateContentRootControl2");
    PX_REQUIRE_VIEW(root, control, "CantCreateContentRootControl2", kInvalidViewErr);
    root->SetSkPort(GetWindowPort(inWindow));
    // The bounds origin is set to the frame's origin, so coordinates inside the root equal those
    // of its parent: a frame at (10, 20) gives bounds that start at (10, 20) too.
    root->MoveBoundsTo(root->GetFrame().origin);
    root->DisableCompositing();
    // If the content view does not take the root, nothing else holds it yet, so releasing the
    // reference from its creation is the whole cleanup.
    if (const OSStatus status = content->AddSubView(root); status != noErr) {
        root->Release();
        return status;
    }
    // A root that the window cannot remember is none to the calls that look for it: it is taken out again.
    OSStatus status = PxView::SetNonCompositedRootForWindow(inWindow, root);
    if (status == noErr)
        status = PxView::SetDefaultFocusConstraintForWindow(inWindow, root);
    if (status != noErr) {
        // The window's record is cleared before the root is released, so the window is not left
        // pointing at a view that is gone. After this the window can be given a root again.
        PxView::SetNonCompositedRootForWindow(inWindow, nullptr);
        root->RemoveFromSuperView();
        root->Release();
        return status;
    }
    // The output is written on success only, so a failed call leaves the caller's variable as it
    // was.
    StoreIfWanted(outControl, control);
    return noErr;
}
PX_CATCH(memFullErr)
