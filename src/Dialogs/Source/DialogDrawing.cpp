// Drawing a dialog in its port: the frame of a modeless dialog, the views, and the items drawn here.
#include "Dialogs/DialogText.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/Text/TextEngine.h"
#include "Dialogs/Alerts.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Icons.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Controls.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeText.h>
#include <Plexa/ThemeWindows.h>
#include <Plexa/UserPane.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstring>

namespace {

constexpr SInt16 kUpdateOutset = 4;
constexpr SInt16 kEditFrameOutset = 2;
constexpr SInt16 kPlainEditFrameOutset = 1;
constexpr SInt16 kModelessFrameOutset = 1;
constexpr SInt16 kDefaultDepth = 8;
constexpr SInt16 kColorDeviceAttribute = 0;
constexpr SInt16 kModelessVariant = 4, kModelessGrowVariant = 12;
constexpr UInt32 kPortContextOptions = 1;

bool IsHilited(_DialogRec* inDialog)
{
    return IsWindowHilited(inDialog->GetWindow());
}

ThemeDrawState DrawStateOf(_DialogRec* inDialog)
{
    return IsHilited(inDialog) ? kThemeStateActive : kThemeStateInactive;
}

void DrawIconItem(_DialogRec* inDialog, const DialogItem& inItem)
{
    const IconTransformType transform = IsHilited(inDialog) ? kTransformNone : kTransformDisabled;
    Handle icon = inItem.AsHandle();
    if (icon == nullptr || !IsHandleValid(icon))
        return;
    if (*icon == nullptr)
        LoadResource(icon);
    ResID id = 0;
    ResType type = 0;
    GetResInfo(icon, &id, &type, nullptr);
    if (ResError() == noErr && PlotIconRefForAlertIcon(id, &inItem.rect, kAlignNone, transform, nullptr))
        return;
    if (IsColorIconHandle(icon)) {
        auto* color = reinterpret_cast<CIconHandle>(icon);
        if (inDialog->IsDialogThemeSavvy())
            PlotCIconHandle(&inItem.rect, kAlignNone, transform, color);
        else
            PlotCIcon(&inItem.rect, color);
    } else if (GetHandleSize(icon) != 0) {
        if (inDialog->IsDialogThemeSavvy())
            PlotIconHandle(&inItem.rect, kAlignNone, transform, icon);
        else
            PlotIcon(&inItem.rect, icon);
    }
}

void DrawPictureItem(const DialogItem& inItem)
{
    auto picture = reinterpret_cast<PicHandle>(inItem.handle);
    if (picture == nullptr || !IsHandleValid(reinterpret_cast<Handle>(picture)))
        return;
    if (*picture == nullptr)
        LoadResource(reinterpret_cast<Handle>(picture));
    DrawPicture(picture, &inItem.rect);
}

void DrawUserItem(_DialogRec* inDialog, SInt16 inIndex, const DialogItem& inItem)
{
    const auto procedure = reinterpret_cast<UserItemUPP>(inItem.handle);
    if (procedure == nullptr)
        return;
    SetPort(inDialog->GetPort());
    GrafPortInfo info {};
    SavePortInfo(inDialog, &info);
    InvokeUserItemUPP(inDialog->GetDialogPtr(), static_cast<SInt16>(inIndex + 1), procedure);
    if (inDialog->GetItemColorTable() != nullptr) {
        SetPort(inDialog->GetPort());
        RestorePortInfo(inDialog, &info, true);
    }
}

struct ScreenDepth {
    SInt16 depth = kDefaultDepth;
    bool color = true;
};

/// The pixel depth and colour of the deepest screen under a global rectangle; 8 and colour when there is none.
ScreenDepth DeepestScreenUnder(const Rect& inGlobal)
{
    ScreenDepth screen;
    if (const GDHandle device = GetMaxDevice(&inGlobal)) {
        screen.depth = (**(**device).gdPMap).pixelSize;
        screen.color = TestDeviceAttribute(device, kColorDeviceAttribute);
    }
    return screen;
}

/// A theme-savvy dialog's static text takes the theme's text colour for the screen that the window is on.
void ApplyThemeTextColor(_DialogRec* inDialog)
{
    const WindowRef window = inDialog->GetWindow();
    Rect structure {};
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    const ScreenDepth screen = DeepestScreenUnder(structure);
    SetThemeTextColorForWindow(window, IsHilited(inDialog), screen.depth, screen.color);
}

void DrawStaticText(_DialogRec* inDialog, ByteSpan inText, const Rect& inBox)
{
    const Ref<KyStringRef> text =
        Adopted(TBStringCreateMutableWithBytes(inText.data(), inText.size(), GetApplicationTextEncoding()));
    if (!PX_CHECK(text != NULL))
        return;
    GrafPtr port = nullptr;
    GetPort(&port);
    DwContextRef context = nullptr;
    if (!PX_CHECK(_PxThemeCreatePortContext(port, kPortContextOptions, &context) == noErr))
        return;
    // The context draws in the port's text colour, which the item's colours and the theme have set.
    SyncDwContextFillColorWithPortTextColor(context, port);
    const TEHandle record = inDialog->GetTEHandle();
    const SInt16 just = record != nullptr ? (**record).just : SInt16 { teFlushDefault };
    DrawThemeTextBox(text, kThemeSystemFont, DrawStateOf(inDialog), true, &inBox, just, context);
    _PxThemeReleasePortContext(context, kPortContextOptions);
}

void DrawTextItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem)
{
    const bool editText = ioItem.Kind() == kDialogItemEditText;
    Rect erase = ioItem.rect;
    if (editText && inDialog->IsDialogThemeSavvy())
        InsetRect(&erase, -kEditFrameOutset, -kEditFrameOutset);
    if (inDialog->GetEditField() == inIndex && !editText)
        inDialog->SetEditField(-1);
    if (inDialog->GetEditField() == inIndex && inDialog->GetTEHandle() != nullptr) {
        {
            const ItemTextStyle style(inDialog, inIndex);
            EraseRect(&erase);
            TEUpdate(&ioItem.rect, inDialog->GetTEHandle());
        }
        DrawEditTextFrame(inDialog, ioItem);
        if (inDialog->IsDialogThemeSavvy() && IsHilited(inDialog))
            DrawFocusRing(inDialog, ioItem.rect, true);
        return;
    }
    Handle text = ioItem.AsHandle();
    if (text == nullptr || !IsHandleValid(text))
        return;
    Handle copy = text;
    if (HandToHand(&copy) != noErr)
        return;
    {
        const ItemTextStyle style(inDialog, inIndex);
        EraseRect(&erase);
        if (!editText) {
            ReplaceCitations(copy);
            if (inDialog->IsDialogThemeSavvy())
                ApplyThemeTextColor(inDialog);
            DrawStaticText(inDialog,
                { reinterpret_cast<const UInt8*>(*copy), static_cast<size_t>(GetHandleSize(copy)) }, ioItem.rect);
        } else {
            const TEHandle record = inDialog->GetTEHandle();
            TETextBox(*copy, GetHandleSize(copy), &ioItem.rect,
                record != nullptr ? (**record).just : SInt16 { teFlushDefault });
        }
    }
    DisposeHandle(copy);
    if (editText)
        DrawEditTextFrame(inDialog, ioItem);
}

bool DrawEachItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, PxRefCon inRegion)
{
    return DrawOrUpdateItem(inDialog, inIndex, ioItem, reinterpret_cast<RgnHandle>(inRegion));
}

void DrawDialogCommon(DialogRef inDialog, RgnHandle inRegion, const char* inMessage)
{
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", inMessage))
        return;
    const SavedPort port(dialog->GetPort());
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    StandardSetup(dialog);
    if (dialog->IsDialogThemeSavvy())
        DrawDialogFrame(dialog);
    if (inRegion != nullptr)
        UpdateControls(dialog->GetWindow(), inRegion);
    else
        DrawControls(dialog->GetWindow());
    if (!dialog->ItemsAreControls())
        ForEachDialogItem(dialog, DrawEachItem, reinterpret_cast<PxRefCon>(inRegion));
    RestoreGlyphState(&glyphs);
}

}

void DrawDialog(DialogRef inDialog)
try {
    DrawDialogCommon(inDialog, nullptr, "Passed nil dialog into DrawDialog");
}
PX_CATCH()

void UpdateDialog(DialogRef inDialog, RgnHandle inUpdateRegion)
try {
    DrawDialogCommon(inDialog, inUpdateRegion, "Passed nil dialog into UpdateDialog");
}
PX_CATCH()

void SetDialogFont(SInt16) { }

void DrawDialogFrame(_DialogRec* inDialog)
{
    const WindowRef window = inDialog->GetWindow();
    UInt32 features = 0;
    bool modeless = false;
    if (GetWindowFeatures(window, &features) == noErr) {
        modeless = (features & kWindowHasTitleBar) != 0 && (features & (kWindowCanGrow | kWindowIsModal)) == 0;
    } else {
        const SInt16 variant = GetWVariant(window);
        modeless = variant == kModelessVariant || variant == kModelessGrowVariant;
    }
    if (!modeless)
        return;
    Rect frame = BoundsOf(inDialog->GetPort());
    InsetRect(&frame, -kModelessFrameOutset, -kModelessFrameOutset);
    DrawThemeModelessDialogFrame(&frame, DrawStateOf(inDialog));
}

bool DrawOrUpdateItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, RgnHandle inRegion)
{
    if (inRegion != nullptr) {
        Rect area = ioItem.rect;
        InsetRect(&area, -kUpdateOutset, -kUpdateOutset);
        if (!RectInRgn(&area, inRegion))
            return true;
    }
    if (ioItem.Kind() != kDialogItemUser && !IsItemVisible(ioItem, true))
        return true;
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    switch (ioItem.Kind()) {
    case kDialogItemStaticText: DrawTextItem(inDialog, inIndex, ioItem); break;
    case kDialogItemEditText:
        if (!inDialog->ItemsAreControls())
            DrawTextItem(inDialog, inIndex, ioItem);
        break;
    case kDialogItemIcon: DrawIconItem(inDialog, ioItem); break;
    case kDialogItemPicture: DrawPictureItem(ioItem); break;
    case kDialogItemUser: DrawUserItem(inDialog, inIndex, ioItem); break;
    default: break;
    }
    RestoreGlyphState(&glyphs);
    return true;
}

void DrawEditTextFrame(_DialogRec* inDialog, const DialogItem& inItem)
{
    Rect frame = inItem.rect;
    InsetRect(&frame, -kEditFrameOutset, -kEditFrameOutset);
    if (inDialog->IsDialogThemeSavvy()) {
        DrawThemeEditTextFrame(&frame, DrawStateOf(inDialog));
        return;
    }
    PenState pen {};
    GetPenState(&pen);
    PenNormal();
    InsetRect(&frame, -kPlainEditFrameOutset, -kPlainEditFrameOutset);
    FrameRect(&frame);
    SetPenState(&pen);
}

void ApplyDialogBrushes(_DialogRec* inDialog, const Rect& inRect, bool inForeground, bool inBackground)
{
    Rect global = inRect;
    SkLocalToGlobalRect(inDialog->GetPort(), &global);
    const ScreenDepth screen = DeepestScreenUnder(global);
    const WindowRef window = inDialog->GetWindow();
    if (inBackground)
        SetThemeBackgroundForWindow(window, screen.depth, screen.color);
    if (inForeground)
        SetThemeTextColorForWindow(window, IsHilited(inDialog), screen.depth, screen.color);
}

void EraseDialogBackgroundRect(_DialogRec* inDialog, const Rect& inRect)
{
    if (!inDialog->IsDialogThemeSavvy()) {
        EraseRect(&inRect);
        return;
    }
    ColorPenState state {};
    GetColorAndPenState(&state);
    ApplyDialogBrushes(inDialog, inRect, true, false);
    EraseRect(&inRect);
    SetColorAndPenState(&state);
}
