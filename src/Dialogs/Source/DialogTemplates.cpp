// Making dialogs from parameters and from their templates in the resource chain.
#include "Dialogs/DialogCreation.h"
#include "Dialogs/DialogResources.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextEdit/TSMTEDialogs.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowFrames.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstring>

namespace {

constexpr ResType kDialogTemplateType = 'DLOG';
constexpr ResType kAlertTemplateType = 'ALRT';
constexpr ResType kDialogExtensionType = 'dlgx';
constexpr ResType kAlertExtensionType = 'alrx';
constexpr ResType kItemListType = 'DITL';
constexpr ResType kItemColorTableType = 'ictb';
constexpr ResType kFontTableType = 'dftb';
constexpr OSType kTextInputDocumentRefCon = 'tmTE';
constexpr WindowAttributes kCompositingDialogAttributes = 0x12080000;
constexpr SInt16 kSystemFont = 0;
constexpr SInt16 kWhiteBackgroundFeature = teFeatureWhiteBackground;
constexpr SInt16 kAlertPlainProcID = 7, kAlertPlainReplacement = 1;
constexpr SInt16 kAlertMovableProcID = 9, kAlertMovableReplacement = 5;
constexpr SInt16 kOldMovableModalProcID = 5;
constexpr SInt16 kSheetProcID = 1088;
constexpr SInt16 kMovableModalProcID = 1043, kMovableModalGrowProcID = 1046;

ByteSpan BytesOf(Handle inHandle)
{
    if (inHandle == nullptr || *inHandle == nullptr)
        return {};
    return { reinterpret_cast<const UInt8*>(*inHandle), static_cast<size_t>(GetHandleSize(inHandle)) };
}

/// The resource, loaded even when it was purged; null when there is none.
Handle LoadedResource(ResType inType, SInt16 inID)
{
    Handle resource = GetResource(inType, inID);
    if (resource != nullptr && *resource == nullptr)
        LoadResource(resource);
    return resource != nullptr && *resource != nullptr ? resource : nullptr;
}

Handle CopyOf(Handle inHandle)
{
    Handle copy = inHandle;
    return HandToHand(&copy) == noErr ? copy : nullptr;
}

/// The item list of a handle in the resource's form; an unreadable one gives an empty list.
std::unique_ptr<DialogItemList> ItemListOf(Handle inItems)
{
    if (inItems == nullptr)
        return nullptr;
    const ByteSpan bytes = BytesOf(inItems);
    auto list = ParseItemList(bytes.data(), bytes.size());
    return list != nullptr ? std::move(list) : std::make_unique<DialogItemList>();
}

/// The caller's list becomes the dialog's; a resource stays the resource chain's.
void TakeItemHandle(Handle inItems)
{
    if (inItems != nullptr && (HGetState(inItems) & kHandleIsResourceMask) == 0)
        DisposeHandle(inItems);
}

ThemeBrush BrushForDialog(WindowRef inWindow, SInt16 inProcID, UInt32 inFlags)
{
    UInt32 features = 0;
    if (GetWindowFeatures(inWindow, &features) == noErr && (features & kWindowIsAlert) != 0)
        return kThemeBrushAlertBackgroundActive;
    switch (inProcID) {
    case kMovableModalProcID:
    case kMovableModalGrowProcID:
    case kOldMovableModalProcID: return kThemeBrushMovableModalBackground;
    case kSheetProcID:
        return (inFlags & kDialogFeatureCompositing) != 0 ? kThemeBrushSheetBackgroundTransparent
                                                          : kThemeBrushDialogBackgroundActive;
    default: return kThemeBrushDialogBackgroundActive;
    }
}

OSStatus DrawContentHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const auto window = GetParam<WindowRef>(inEvent, kEventParamDirectObject, typeWindowRef);
    if (!PX_CHECK_AS(window.has_value(),
            "GetEventParameter( event, kEventParamDirectObject, typeWindowRef, NULL, sizeof( WindowRef ), NULL, "
            "&window ) == 0 "))
        return eventNotHandledErr;
    const DialogRef dialog = GetDialogFromWindow(*window);
    if (!PX_CHECK(dialog != NULL))
        return eventNotHandledErr;
    DrawDialog(dialog);
    return noErr;
}

OSStatus InstallStandardDialogEventHandler(WindowRef inWindow)
{
    WindowClass windowClass = 0;
    PX_PROPAGATE(GetWindowClass(inWindow, &windowClass));
    if (windowClass != kSheetWindowClass && windowClass != kSheetAlertWindowClass)
        return noErr;
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(DrawContentHandler);
    if (sHandler == nullptr)
        return memFullErr;
    static constexpr EventTypeSpec kEvents[] = { { kEventClassWindow, kEventWindowDrawContent } };
    return InstallEventHandler(GetWindowEventTarget(inWindow), sHandler, std::size(kEvents), kEvents, nullptr, nullptr);
}

void UseDialogColorTable(_DialogRec* inDialog, ByteSpan inTable)
{
    if (const std::optional<RGBColor> color = ReadContentColor(inTable))
        SetWindowContentColor(inDialog->GetWindow(), &*color);
}

void SetItemColors(_DialogRec* inDialog, Handle inItemColors)
{
    inDialog->SetItemColorTable(inItemColors);
    if (inItemColors == nullptr || !inDialog->ItemsAreControls())
        return;
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        const DialogItem* item = inDialog->GetItemPtr(index);
        if (item->Kind() != kDialogItemStaticText || item->View() == nullptr)
            continue;
        const ControlFontStyleRec style = GetStaticTextInfo(inDialog, index);
        SetControlData(item->View(), kControlNoPart, kControlFontStyleTag, sizeof(style), &style);
    }
}

DialogRef NewPlainDialog(const char* inLabel, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems)
{
    _DialogRec* dialog = CreateDialogRef(inBounds, inTitle, inVisible, inProcID, inBehind, inGoAway, inRefCon, 0);
    PX_REQUIRE(dialog != NULL, inLabel, DialogRef {});
    OwnedDialog made(dialog->GetDialogPtr());
    NewDialogCommon(dialog, ItemListOf(inItems));
    TakeItemHandle(inItems);
    return made.Leak();
}

}

void ShowNewDialog(_DialogRec* inDialog)
{
    ShowWindow(inDialog->GetWindow());
}

_DialogRec* CreateDialogRef(const Rect* inBounds, ConstStr255Param inTitle, bool inVisible, SInt16 inProcID,
    WindowRef inBehind, bool inGoAway, PxRefCon inRefCon, UInt32 inFeatures)
{
    _DialogRec* ref = NewDialogRecord(inFeatures);
    PX_REQUIRE(ref != NULL, "CreateDialogRef_CantCreateDialog", static_cast<_DialogRec*>(nullptr));
    const WindowAttributes attributes =
        (inFeatures & kDialogFeatureCompositing) != 0 ? kCompositingDialogAttributes : kWindowNoAttributes;
    static constexpr UInt8 kNoTitle[] = { 0 };
    WindowRef window = _NewCWindowPlusAttributes(inBounds, inTitle != nullptr ? inTitle : kNoTitle, inVisible, inProcID,
        inBehind, inGoAway, inRefCon, attributes);
    if (!PX_CHECK(window != NULL, "CreateDialogRef_NewWindowFailed")) {
        FreeDialogRecord(ref);
        return nullptr;
    }
    ScopeExit unbound([&] {
        DisposeWindow(window);
        FreeDialogRecord(ref);
    });
    if ((inFeatures & kDialogFeatureRoundedCorners) != 0 && drawUserWidget())
        SetWindowHasRoundedCorners(window, true);
    if (inRefCon == kTextInputDocumentRefCon)
        ref->SetTSMTEAware(true);
    BindPrivateDialogRefToWindowRef(ref, window);
    unbound.Dismiss();
    return ref;
}

void NewDialogCommon(_DialogRec* inDialog, std::unique_ptr<DialogItemList> inItems)
{
    const WindowRef window = inDialog->GetWindow();
    SetWindowKind(window, kDialogWindowKind);
    const bool hasItems = inItems != nullptr;
    inDialog->SetItems(std::move(inItems));
    inDialog->SetEditField(-1);
    const SavedPort port(inDialog->GetPort());
    TextFont(kSystemFont);
    inDialog->SetDefaultItem(1);
    inDialog->SetCancelItem(0);
    const Rect bounds = BoundsOf(inDialog->GetPort());
    if (TEHandle record = TENew(&bounds, &bounds)) {
        DisposeHandle((**record).hText);
        (**record).hText = nullptr;
        inDialog->SetTEHandle(record);
        if (inDialog->IsDialogThemeSavvy())
            TEFeatureFlag(kWhiteBackgroundFeature, kTEFeatureSet, record);
    }
    if (hasItems)
        ForEachDialogItem(inDialog, InitializeItem, -1);
    InstallStandardDialogEventHandler(window);
    const DialogRef dialog = inDialog->GetDialogPtr();
    if (inDialog->GetTSMTEAware())
        RegisterTSMTEDialog(dialog);
    inDialog->SetTSMTEAware(IsTSMTEDialog(dialog));
    PrepareNewDialogForTSMTE(dialog);
}

DialogRef NewDialog(void*, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible, SInt16 inProcID,
    WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems)
try {
    return NewPlainDialog(
        "NewDialog_CantCreateDialog", inBounds, inTitle, inVisible, inProcID, inBehind, inGoAway, inRefCon, inItems);
}
PX_CATCH(nullptr)

DialogRef NewColorDialog(void*, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible, SInt16 inProcID,
    WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems)
try {
    return NewPlainDialog("NewColorDialog_CantCreateDialog", inBounds, inTitle, inVisible, inProcID, inBehind, inGoAway,
        inRefCon, inItems);
}
PX_CATCH(nullptr)

DialogRef NewFeaturesDialog(void*, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible, SInt16 inProcID,
    WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems, UInt32 inFlags)
try {
    // The window shows once it has its background, which a window that does not composite paints only on showing.
    _DialogRec* dialog = CreateDialogRef(inBounds, inTitle, false, inProcID, inBehind, inGoAway, inRefCon, inFlags);
    PX_REQUIRE(dialog != NULL, "NewFeaturesDialog_CantCreateDialog", DialogRef {});
    OwnedDialog made(dialog->GetDialogPtr());
    const WindowRef window = dialog->GetWindow();
    if ((inFlags & kDialogFeatureThemeSavvy) != 0)
        SetThemeWindowBackground(window, BrushForDialog(window, inProcID, inFlags), false);
    if ((inFlags & kDialogFeatureItemsAreControls) != 0) {
        ControlRef root = nullptr;
        CreateRootControl(window, &root);
    }
    if (inVisible)
        ShowNewDialog(dialog);
    NewDialogCommon(dialog, ItemListOf(inItems));
    TakeItemHandle(inItems);
    return made.Leak();
}
PX_CATCH(nullptr)

OSStatus GetCommonDialogParts(SInt16 inItemsID, ResType inColorType, SInt16 inResID, DialogParts& outParts)
{
    outParts = {};
    Handle items = LoadedResource(kItemListType, inItemsID);
    if (items == nullptr)
        return resNotFound;
    outParts.dialogItems = CopyOf(items);
    if (outParts.dialogItems == nullptr)
        return MemError() != noErr ? MemError() : OSStatus { memFullErr };
    outParts.colors = LoadedResource(inColorType, inResID);
    if (Handle itemColors = LoadedResource(kItemColorTableType, inItemsID))
        outParts.itemExtras = CopyOf(itemColors);
    outParts.fontTable = LoadedResource(kFontTableType, inItemsID);
    return noErr;
}

OSStatus GetDialogTemplateAndColors(SInt16 inResID, DialogInfo& outInfo)
{
    Handle resource = LoadedResource(kDialogTemplateType, inResID);
    if (resource == nullptr)
        return resNotFound;
    const auto dialog = ReadDialogTemplate(BytesOf(resource));
    if (!dialog)
        return resNotFound;
    outInfo = {};
    outInfo.dialog = *dialog;
    if (Handle extension = LoadedResource(kDialogExtensionType, inResID)) {
        outInfo.hasExtData = true;
        outInfo.dialogFlags = ReadExtendedDialogFlags(BytesOf(extension)).value_or(0);
    }
    return GetCommonDialogParts(dialog->itemsID, kDialogColorTableType, inResID, outInfo.parts);
}

OSStatus GetAlertTemplateAndColors(SInt16 inResID, AlertInfo& outInfo)
{
    Handle resource = LoadedResource(kAlertTemplateType, inResID);
    if (resource == nullptr)
        return resNotFound;
    const auto alert = ReadAlertTemplate(BytesOf(resource));
    if (!alert)
        return resNotFound;
    outInfo = {};
    outInfo.alert = *alert;
    if (Handle extension = LoadedResource(kAlertExtensionType, inResID)) {
        outInfo.hasExtData = true;
        outInfo.extension = ReadExtendedAlert(BytesOf(extension));
    }
    return GetCommonDialogParts(alert->itemsID, kAlertColorTableType, inResID, outInfo.parts);
}

void AdjustPosition(UInt16 inWord, Rect& ioRect, bool inForce)
{
    if (ioRect.top == kAutoPositionTop) {
        if (inForce)
            ioRect.left = static_cast<SInt16>(inWord);
        return;
    }
    if (!AutoPosition { inWord }.IsValid())
        return;
    const SInt16 height = static_cast<SInt16>(ioRect.bottom - ioRect.top);
    const SInt16 width = static_cast<SInt16>(ioRect.right - ioRect.left);
    ioRect = { kAutoPositionTop, static_cast<SInt16>(inWord), height, width };
}

_DialogRec* CreateDialog(const DialogCreationRequest& inRequest, DialogParts& ioParts)
{
    SInt16 procID = inRequest.procID;
    if (inRequest.isAlert && procID == kAlertPlainProcID)
        procID = kAlertPlainReplacement;
    else if (inRequest.isAlert && procID == kAlertMovableProcID)
        procID = kAlertMovableReplacement;
    // An empty colour table colours nothing, but it still makes the dialog one that uses its item table.
    const ByteSpan colors = BytesOf(ioParts.colors);
    const bool hasColors = ioParts.colors != nullptr;
    bool positioned = false;
    _DialogRec* dialog = nullptr;
    OwnedDialog made;
    if (inRequest.flags != 0) {
        // A dialog that could not be made has not taken the items, which stay the parts' to release.
        made = OwnedDialog(NewFeaturesDialog(nullptr, &inRequest.bounds, inRequest.title, false, procID,
            inRequest.behind, inRequest.goAway, inRequest.refCon, ioParts.dialogItems, inRequest.flags));
        PX_REQUIRE_AS(made != nullptr, "dialog != NULL", "exception_CreateDialog_NewFeaturesDialogFailed",
            static_cast<_DialogRec*>(nullptr));
        ioParts.dialogItems = nullptr;
        dialog = GetPrivateDialogRefFromPublicDialogRef(made);
        if ((inRequest.flags & kDialogFeatureThemeSavvy) == 0 && hasColors)
            UseDialogColorTable(dialog, colors);
        SetItemColors(dialog, std::exchange(ioParts.itemExtras, nullptr));
    } else if (hasColors) {
        dialog = CreateDialogRef(
            &inRequest.bounds, inRequest.title, false, procID, inRequest.behind, inRequest.goAway, inRequest.refCon, 0);
        PX_REQUIRE_AS(dialog != nullptr, "ref != NULL", "exception_CreateDialog_CantCreateDialog",
            static_cast<_DialogRec*>(nullptr));
        made = OwnedDialog(dialog->GetDialogPtr());
        UseDialogColorTable(dialog, colors);
        SetItemColors(dialog, std::exchange(ioParts.itemExtras, nullptr));
        NewDialogCommon(dialog, ItemListOf(ioParts.dialogItems));
        TakeItemHandle(std::exchange(ioParts.dialogItems, nullptr));
    } else {
        Rect bounds = inRequest.bounds;
        if (inRequest.visible && inRequest.autoPosition != 0) {
            AdjustPosition(inRequest.autoPosition, bounds, false);
            positioned = bounds.top == kAutoPositionTop;
        }
        const bool visibleNow = inRequest.visible && !inRequest.isAlert && ioParts.fontTable == nullptr;
        made = OwnedDialog(NewDialog(nullptr, &bounds, inRequest.title, visibleNow, procID, inRequest.behind,
            inRequest.goAway, inRequest.refCon, ioParts.dialogItems));
        PX_REQUIRE_AS(made != nullptr, "dialog != NULL", "exception_CreateDialog_NewDialogFailed",
            static_cast<_DialogRec*>(nullptr));
        ioParts.dialogItems = nullptr;
        dialog = GetPrivateDialogRefFromPublicDialogRef(made);
    }
    if (ioParts.fontTable != nullptr)
        ApplyFontTable(dialog, ioParts.fontTable, 0);
    if (inRequest.autoPosition != 0 && !positioned) {
        const AutoPosition position { inRequest.autoPosition };
        AutoPositionWindow(dialog->GetWindow(), position.ScreenControl(), position.Horizontal(), position.Vertical());
    }
    if (inRequest.visible && !IsWindowVisible(dialog->GetWindow()))
        ShowNewDialog(dialog);
    (void)made.Leak();
    return dialog;
}

void DisposeDialogParts(DialogParts& ioParts)
{
    for (Handle* owned : { &ioParts.dialogItems, &ioParts.itemExtras }) {
        if (*owned != nullptr)
            DisposeHandle(std::exchange(*owned, nullptr));
    }
}

DialogRef GetNewDialog(SInt16 inResID, void* inStorage, WindowRef inBehind)
try {
    PX_REQUIRE_AS(inStorage == nullptr, "wStorage == NULL", "GetNewDialog_StoragePassed", DialogRef {});
    DialogInfo info {};
    if (GetDialogTemplateAndColors(inResID, info) != noErr) {
        DisposeDialogParts(info.parts);
        return nullptr;
    }
    const DialogTemplateRecord& dialog = info.dialog;
    const DialogCreationRequest request { dialog.boundsRect, dialog.title, dialog.visible, dialog.procID, inBehind,
        dialog.goAwayFlag, dialog.refCon, info.dialogFlags, false, dialog.autoPosition };
    _DialogRec* made = CreateDialog(request, info.parts);
    DisposeDialogParts(info.parts);
    return made != nullptr ? made->GetDialogPtr() : nullptr;
}
PX_CATCH(nullptr)
