// The about boxes: the standard one, one window per process from the library's design file, filled with the
// application's icon, name, version, description and rights notice; and the modal one of the library's template.
#include "Dialogs/Alerts.h"
#include "Dialogs/DialogCreation.h"
#include "Dialogs/LibraryResources.h"

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyBundle.h>
#include <Platform/KyNumber.h>
#include <Platform/Memory.h>
#include <Platform/Processes.h>
#include <Platform/Resources.h>
#include <Plexa/AboutBox.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/ControlContent.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTargets.h>
#include <Plexa/IconView.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextControls.h>
#include <Plexa/Views.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// The signature and one of the view numbers below make up the ControlID that AboutView looks up,
// so they have to match the ids in the design file's "AboutBox" window.
constexpr OSType kAboutSignature = 'abou';
constexpr SInt32 kIconView = 1, kNameView = 2, kVersionView = 3, kDescriptionView = 4, kRightsView = 5;
constexpr WindowAttributes kInWindowMenuAttribute = 0x08000000;
constexpr SInt16 kCentred = 1;
constexpr SInt16 kNameThemeFont = 4, kSmallThemeFont = 6;
// The style record's font and just fields count only when their flags are set; without the first,
// the theme font number would be ignored.
constexpr SInt16 kThemeFontAndJust = kControlUseThemeFontIDMask | kControlUseJustMask;
constexpr float kRightsGap = 8, kBottomMargin = 20;
constexpr ResType kVersionType = 'vers';
constexpr ResID kVersionID = 1;
// In a 'vers' resource four bytes of version number and two of region code come before the short
// version string: 4 + 2 = 6.
constexpr size_t kShortVersionOffset = 6;

constexpr EventMask kAboutFlushMask = 0x1FF;
// These are 1-based positions in the item list of the about dialog's template, so a change of
// order there has to be repeated here.
constexpr DialogItemIndex kOKItem = 1, kIconItem = 2, kNameItem = 3, kVersionItem = 4, kCreditsItem = 5,
                          kRightsItem = 6;
constexpr SInt16 kTitleString = 1, kNameString = 2, kVersionString = 3, kRightsString = 4;

// Null means that no standard box exists. MakeAboutBox sets it as its last step, and
// AboutBoxDestructHandler clears it when the window goes, so PxAboutBox can reuse the window while
// it lives.
WindowRef sAboutBox = nullptr;

// Answers null when the window has no such view, since the lookup's error is dropped and the
// result starts null. Callers either test for that or pass the view to a helper that does.
ControlRef AboutView(WindowRef inWindow, SInt32 inID)
{
    const ControlID id { kAboutSignature, inID };
    ControlRef view = nullptr;
    GetControlByID(inWindow, &id, &view);
    return view;
}

void SetThemeFont(ControlRef inView, SInt16 inFont)
{
    ControlFontStyleRec style {};
    style.flags = kThemeFontAndJust;
    style.font = inFont;
    style.just = kCentred;
    if (inView != nullptr)
        SetControlFontStyle(inView, &style);
}

// The value still belongs to the dictionary; a caller that keeps it has to retain it, as StringOf
// does.
KyTypeRef FromOptions(KyDictionaryRef inOptions, KyStringRef inKey)
{
    return inOptions != nullptr ? KyDictionaryGetValue(inOptions, inKey) : nullptr;
}

/// The string of the key in the strings table that the options name; the table answering the key itself counts as
/// not found.
Ref<KyStringRef> FromTable(KyDictionaryRef inOptions, KyStringRef inKey)
{
    const auto table = KyCast<KyStringRef>(FromOptions(inOptions, KYSTR("PxAboutBoxStringFile")));
    if (table == nullptr)
        return nullptr;
    // The key is passed as the fallback value too, so a failed lookup answers the key itself and
    // the comparison below can recognise it. The copy call hands over a reference, hence Adopted.
    Ref<KyStringRef> found = Adopted(KyBundleCopyLocalizedString(KyBundleGetMainBundle(), inKey, inKey, table));
    if (found == nullptr || KyStringCompare(found, inKey, 0) == kKyCompareEqualTo)
        return nullptr;
    return found;
}

KyTypeRef FromInfo(KyStringRef inKey)
{
    return KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), inKey);
}

Ref<KyStringRef> StringOf(KyTypeRef inValue)
{
    // The options and the bundle only lend their values, so a reference is taken here to balance
    // the one that the Ref gives up.
    return Retained(KyCast<KyStringRef>(inValue));
}

/// A string as it is and a number as its decimal digits; nothing for any other value.
Ref<KyStringRef> VersionOf(KyTypeRef inValue)
{
    const auto number = NumberValue<SInt32>(inValue);
    if (!number)
        return StringOf(inValue);
    return MakeString(std::to_string(*number));
}

/// The first of the strings table, the options and the bundle's information that has a text for the key.
Ref<KyStringRef> FromFirstSource(KyDictionaryRef inOptions, KyStringRef inKey, KyStringRef inInfoKey)
{
    if (Ref<KyStringRef> text = FromTable(inOptions, inKey))
        return text;
    if (Ref<KyStringRef> text = StringOf(FromOptions(inOptions, inKey)))
        return text;
    // A null information key ends the search after the options; CopyDescription uses this, having
    // no bundle entry to fall back on.
    return inInfoKey != nullptr ? StringOf(FromInfo(inInfoKey)) : nullptr;
}

/// A counted string of a resource, from an offset on; null when the resource or its string is not there.
Ref<KyStringRef> ResourceString(Handle inResource, size_t inOffset)
{
    // The second test catches a purged resource, whose handle is still there but points to null.
    if (inResource == nullptr || *inResource == nullptr)
        return nullptr;
    // Reading is bounded by the handle's size, and Ok is asked once, after both the seek and the
    // read. With an offset of 6, byte 6 is the length and the text starts at byte 7.
    BigEndianReader reader(*inResource, static_cast<size_t>(GetHandleSize(inResource)));
    reader.Seek(inOffset);
    Str255 text {};
    reader.ReadCountedString(text);
    if (!reader.Ok())
        return nullptr;
    return Adopted(TBStringCreateWithPascalString(text, GetApplicationTextEncoding(), true));
}

Ref<KyStringRef> CopyAppName(KyDictionaryRef inOptions)
{
    if (Ref<KyStringRef> name = FromFirstSource(inOptions, KYSTR("PxAboutBoxName"), kKyBundleNameKey))
        return name;
    const ProcessSerialNumber current { 0, kCurrentProcess };
    KyStringRef name = nullptr;
    // The result is not looked at: if the call fails, name stays null and SetText then leaves the
    // view's text as it was.
    CopyProcessName(&current, &name);
    return Adopted(name);
}

// Does not go through FromFirstSource, because a version may also be a number. The first value
// found in the options or the bundle decides: if it is neither string nor number, the answer is
// null and the later sources are not asked. The 'vers' resource comes last.
Ref<KyStringRef> CopyVersion(KyDictionaryRef inOptions)
{
    const KyStringRef key = KYSTR("PxAboutBoxVersion");
    if (Ref<KyStringRef> version = FromTable(inOptions, key))
        return version;
    if (const KyTypeRef value = FromOptions(inOptions, key))
        return VersionOf(value);
    if (const KyTypeRef value = FromInfo(kKyBundleVersionKey))
        return VersionOf(value);
    return ResourceString(GetResource(kVersionType, kVersionID), kShortVersionOffset);
}

Ref<KyStringRef> CopyCopyright(KyDictionaryRef inOptions)
{
    if (Ref<KyStringRef> rights = FromFirstSource(inOptions, KYSTR("PxAboutBoxCopyright"), kKyBundleGetInfoStringKey))
        return rights;
    const ProcessSerialNumber current { 0, kCurrentProcess };
    ProcessInfoRec info {};
    // The call reads the record's size from this field, so it has to be set first. The other
    // fields are zero, so no buffer for the process name is offered.
    info.processInfoLength = sizeof(info);
    if (GetProcessInformation(&current, &info) != noErr || info.processSignature == 0)
        return nullptr;
    // Falls back on the first resource whose type is the application's own signature, which is
    // read as a counted string from its first byte.
    return ResourceString(GetIndResource(info.processSignature, 1), 0);
}

Ref<KyStringRef> CopyDescription(KyDictionaryRef inOptions)
{
    return FromFirstSource(inOptions, KYSTR("PxAboutBoxDescription"), nullptr);
}

void SetText(ControlRef inView, KyStringRef inText)
{
    // The tag's data is the string reference itself, so the size is that of a pointer and the
    // address is that of the parameter. A null text leaves the old one standing.
    if (inView != nullptr && inText != nullptr)
        SetControlData(inView, kControlNoPart, kControlStaticTextKyStringTag, sizeof(inText), &inText);
}

PxRect FrameOf(ControlRef inView)
{
    PxRect frame {};
    PxViewGetFrame(inView, &frame);
    return frame;
}

/// Gives a text view its optimal height.
PxRect FitText(ControlRef inView)
{
    PxRect frame = FrameOf(inView);
    // The optimal height depends on the text, so the text has to be set before this is called. The
    // width is kept, and if measuring fails the old height is kept too.
    if (PxSize optimal {}; _PxViewGetOptimalSize(inView, &optimal) == noErr)
        frame.size.height = optimal.height;
    PxViewSetFrame(inView, &frame);
    return frame;
}

void MoveTop(ControlRef inView, float inTop)
{
    PxRect frame = FrameOf(inView);
    frame.origin.y = inTop;
    PxViewSetFrame(inView, &frame);
}

float Bottom(const PxRect& inFrame)
{
    // View coordinates grow downwards, so the lower edge is the origin plus the height.
    return inFrame.origin.y + inFrame.size.height;
}

void FillInIcon(WindowRef inWindow)
{
    IconRef icon = nullptr;
    const ControlRef view = AboutView(inWindow, kIconView);
    if (view == nullptr || GetCurrentAppIcon(&icon) != noErr || icon == nullptr)
        return;
    ControlButtonContentInfo content {};
    content.contentType = kControlContentIconRef;
    content.u.iconRef = icon;
    SetControlData(view, kControlNoPart, kControlContentTag, sizeof(content), &content);
    Draw1Control(view);
}

/// Lays out the description and the rights notice, each shown only with a text, and answers the frame that the
/// window's content ends below.
PxRect LayOutTexts(WindowRef inWindow, KyDictionaryRef inOptions, ControlRef inVersion)
{
    const ControlRef description = AboutView(inWindow, kDescriptionView);
    const ControlRef rights = AboutView(inWindow, kRightsView);
    if (description == nullptr || rights == nullptr)
        return FrameOf(inVersion);
    const Ref<KyStringRef> about = CopyDescription(inOptions);
    if (about != nullptr) {
        ShowControl(description);
        SetText(description, about);
        // The notice goes below the description's fitted height: a description at 100 that fits in
        // 32 ends at 132, and the notice starts at 140.
        MoveTop(rights, Bottom(FitText(description)) + kRightsGap);
    } else {
        HideControl(description);
        // Without a description the notice moves up into its place, so no hole is left. The
        // description itself is never moved, so each refill starts from the same top.
        MoveTop(rights, FrameOf(description).origin.y);
    }
    const Ref<KyStringRef> notice = CopyCopyright(inOptions);
    if (notice != nullptr) {
        ShowControl(rights);
        SetText(rights, notice);
        FitText(rights);
    } else {
        HideControl(rights);
    }
    return about != nullptr || notice != nullptr ? FrameOf(rights) : FrameOf(inVersion);
}

/// Moves the window's bottom edge so that its content ends a margin below the frame. The content's own height is
/// compared, since the window's root view spans its title bar too.
void FitWindowBelow(WindowRef inWindow, const PxRect& inLast)
{
    Rect content {};
    GetWindowBounds(inWindow, kWindowContentRgn, &content);
    const float bottom = std::trunc(Bottom(inLast) + kBottomMargin);
    // A last frame ending at 200.6 gives 220.6, cut to 220. A content 200 high then grows by 20,
    // and one 240 high shrinks by 20.
    const auto difference = static_cast<SInt16>(bottom - (content.bottom - content.top));
    if (difference == 0)
        return;
    Rect bounds {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    // The title bar keeps its height, so the difference found for the content applies unchanged to
    // the outer bounds, and the top edge stays where it is.
    bounds.bottom = static_cast<SInt16>(bounds.bottom + difference);
    SetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
}

void FillInWindowInformation(WindowRef inWindow, KyDictionaryRef inOptions)
{
    FillInIcon(inWindow);
    if (const ControlRef name = AboutView(inWindow, kNameView)) {
        SetThemeFont(name, kNameThemeFont);
        SetText(name, CopyAppName(inOptions));
        Draw1Control(name);
    }
    const ControlRef version = AboutView(inWindow, kVersionView);
    if (version == nullptr)
        return;
    // A box refilled without a version shows none rather than the last one.
    const Ref<KyStringRef> text = CopyVersion(inOptions);
    SetText(version, text != nullptr ? text.Get() : KYSTR(""));
    // Comes last, since the window's height follows from the texts once they are set and measured.
    FitWindowBelow(inWindow, LayOutTexts(inWindow, inOptions, version));
}

OSStatus AboutBoxDestructHandler(EventHandlerCallRef, EventRef, void*)
{
    sAboutBox = nullptr;
    // Answering that the event was not handled lets the window's own destruction carry on.
    return eventNotHandledErr;
}

OSStatus MakeAboutBox()
{
    FwBrevRef brev = nullptr;
    const OSStatus opened = CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("StandardAlert"), &brev);
    PX_TRY_AS(opened, "err == 0 ", "CantOpenBrev");
    WindowRef window = nullptr;
    const OSStatus made = CreateWindowFromBrev(brev, KYSTR("AboutBox"), &window);
    // The design file's reference is released before the result is tested, so it goes whether or
    // not the window was made.
    DisposeBrevReference(brev);
    PX_TRY_AS(made, "err == 0 ", "CantCreateWindow");
    // Made once and kept for the whole process, so a box made after an earlier one was destroyed
    // uses the same handler.
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(AboutBoxDestructHandler);
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectDestruct } };
    InstallEventHandler(GetWindowEventTarget(window), sHandler, std::size(kEvents), kEvents, nullptr, nullptr);
    // Sets no attribute and clears one, which keeps the box out of the window menu.
    ChangeWindowAttributes(window, kWindowNoAttributes, kInWindowMenuAttribute);
    SetThemeFont(AboutView(window, kVersionView), kSmallThemeFont);
    SetThemeFont(AboutView(window, kRightsView), kSmallThemeFont);
    sAboutBox = window;
    return noErr;
}

}

// Makes the window on the first call or after it was destroyed, and refills it on every call, so
// new options show up in a box that is already open. Filling comes before showing, so a new box
// appears complete and at its final size.
OSStatus PxAboutBox(KyDictionaryRef inOptions)
try {
    ProvideLibraryResources();
    if (sAboutBox == nullptr)
        PX_PROPAGATE(MakeAboutBox());
    FillInWindowInformation(sAboutBox, inOptions);
    if (!IsWindowVisible(sAboutBox))
        ShowWindow(sAboutBox);
    if (ActiveNonFloatingWindow() != sAboutBox)
        SelectWindow(sAboutBox);
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

void SetItemString(DialogRef inDialog, DialogItemIndex inItem, ResID inList, SInt16 inIndex)
{
    Str255 text {};
    GetIndString(text, inList, inIndex);
    DialogItemType type = 0;
    Handle item = nullptr;
    Rect bounds {};
    GetDialogItem(inDialog, inItem, &type, &item, &bounds);
    // For a text item the handle that GetDialogItem answers is what SetDialogItemText takes; type
    // and bounds are fetched only because the call answers them together.
    SetDialogItemText(item, text);
}

// Both tags used here take a 16-bit resource id, so the size passed is that of an SInt16. The data
// is set only if the item has a view.
void SetItemViewData(DialogRef inDialog, DialogItemIndex inItem, ResType inTag, SInt16 inValue)
{
    ControlRef view = nullptr;
    OSStatus err = GetDialogItemAsControl(inDialog, inItem, &view);
    if (err == noErr)
        err = SetControlData(view, kControlNoPart, inTag, sizeof(inValue), &inValue);
    PX_CHECK_AS(err == 0, "err == 0 ");
}

}

// Builds the dialog hidden, fills its items from the string list and the two resource ids, zooms
// it open and runs it until OK is hit. The dialog is disposed of before the call returns.
OSStatus StandardInternalAboutBox(
    SInt16 inStringListResID, SInt16 inIconSuiteResID, SInt16 inCreditsResID, ModalFilterUPP inEventFilter)
try {
    // Has to come before the template is read, because the template is one of the resources that
    // this provides.
    ProvideLibraryResources();
    // Taken before the dialog exists, since afterwards the front window could be the dialog itself
    // rather than the one to zoom from.
    const WindowRef parent = ActiveNonFloatingWindow();
    DialogInfo info {};
    if (const OSStatus status = GetDialogTemplateAndColors(kAboutDialogID, info); status != noErr) {
        // A failure can come after some of the parts were loaded, so they are released here as
        // well.
        DisposeDialogParts(info.parts);
        return status;
    }
    // Drops events already waiting, so that an earlier click or key press does not dismiss the box
    // as it opens.
    FlushEvents(kAboutFlushMask, 0);
    Str255 title {};
    GetIndString(title, inStringListResID, kTitleString);
    const DialogTemplateRecord& about = info.dialog;
    // Made invisible, so that the items can be filled before anything is seen; the window pointer
    // of -1 asks for a place in front of all others.
    const DialogCreationRequest request { about.boundsRect, title, false, about.procID, reinterpret_cast<WindowRef>(-1),
        false, about.refCon, info.dialogFlags, true, about.autoPosition };
    _DialogRec* made = CreateDialog(request, info.parts);
    // Runs before the null test, so whatever CreateDialog did not take is released on success and
    // on failure alike.
    DisposeDialogParts(info.parts);
    if (made == nullptr)
        return memFullErr;

    // Whatever cuts the about box short, it goes with its window.
    OwnedDialog dialog(made->GetDialogPtr());
    SetDialogDefaultItem(dialog, kOKItem);
    SetItemViewData(dialog, kIconItem, kControlIconResourceIDTag, inIconSuiteResID);
    SetItemString(dialog, kNameItem, inStringListResID, kNameString);
    SetItemString(dialog, kVersionItem, inStringListResID, kVersionString);
    SetItemViewData(dialog, kCreditsItem, kControlScrollTextBoxContentsTag, inCreditsResID);
    SetItemString(dialog, kRightsItem, inStringListResID, kRightsString);

    const std::optional<Rect> from = TransitionRect(parent, about.autoPosition);
    // Points into the optional above, which therefore has to live until the closing transition.
    // Null means that there is no rectangle to zoom from.
    const Rect* transition = from ? &*from : nullptr;
    const WindowRef window = made->GetWindow();
    TransitionWindow(window, kWindowZoomTransitionEffect, kWindowShowTransitionAction, transition);
    {
        const SavedPort port(made->GetPort());
        DialogItemIndex hit = 0;
        // Hits on any other enabled item are ignored; only item 1, or a filter that reports it,
        // ends the loop.
        do
            ModalDialog(inEventFilter, &hit);
        while (hit != kOKItem);
        TransitionWindow(window, kWindowZoomTransitionEffect, kWindowHideTransitionAction, transition);
        // Disposes of the dialog while the saved port is still held, so the earlier port is put
        // back only once the window is gone. If an exception leaves the block sooner, the owner's
        // destructor does this instead.
        dialog.Reset();
    }
    return noErr;
}
PX_CATCH(memFullErr)
