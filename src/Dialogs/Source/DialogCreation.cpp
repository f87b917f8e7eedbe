// Making each item's view or handle, and the font and colour tables that style them.
#include "Dialogs/DialogText.h"

#include "Support/ByteStream.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Fonts.h>
#include <Platform/Icons.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/CheckBox.h>
#include <Plexa/Controls.h>
#include <Plexa/IconView.h>
#include <Plexa/PictureView.h>
#include <Plexa/PushButton.h>
#include <Plexa/RadioButton.h>
#include <Plexa/TextControls.h>
#include <Plexa/UserPane.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <optional>

namespace {

constexpr SInt16 kStaticTextProcID = 296;
constexpr UInt8 kEmptyTitle[] = { 0 };
constexpr OSType kTextDataTag = 'text';
constexpr ResType kControlResourceType = 'CNTL';
constexpr SInt16 kLastPlainIconID = 2;
constexpr SInt16 kFontTableVersion = 0;
constexpr SInt16 kFontTableEntryWithStyle = 1;
constexpr SInt16 kFontStyleFontByName = 0x0200;
constexpr SInt16 kFontStyleFlagToName = 0x0400;

bool IsAppending(PxRefCon inUserData)
{
    return inUserData != -1;
}

Rect BoundsOf(const DialogItem& inItem)
{
    return inItem.rect;
}

/// A resource id in an item's data; nothing when the data is too short for one.
std::optional<SInt16> ResourceIDOf(const DialogItem& inItem)
{
    BigEndianReader reader(inItem.data.data(), inItem.data.size());
    const SInt16 id = reader.Read<SInt16>();
    return reader.Ok() ? std::optional(id) : std::nullopt;
}

Ref<KyStringRef> TitleOf(const DialogItem& inItem)
{
    Str255 title {};
    title[0] = static_cast<UInt8>(inItem.data.size());
    std::copy(inItem.data.begin(), inItem.data.end(), title + 1);
    return Adopted(TBStringCreateWithPascalString(title, GetApplicationTextEncoding(), true));
}

Handle NewTextHandle(const DialogItem& inItem)
{
    Handle text = nullptr;
    PtrToHand(inItem.data.data(), &text, static_cast<Size>(inItem.data.size()));
    return text;
}

void SetUpControlItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != nil", "noDialogPtr")
        || !PX_CHECK_AS(inIndex >= 0, "itemNo >= 0", "badItemNo")
        || !PX_CHECK_AS(ioItem.handle != nullptr, "itemPtr->itemHandle != nil", "noControl"))
        return;
    if (inDialog->ItemsAreControls())
        EmbedItemView(inDialog, ioItem.View());
    ValidWindowRect(inDialog->GetWindow(), &ioItem.rect);
}

void InitializeControlItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem)
{
    const Ref<KyStringRef> title = TitleOf(ioItem);
    const WindowRef window = inDialog->GetWindow();
    const Rect bounds = BoundsOf(ioItem);
    ControlRef view = nullptr;
    switch (ioItem.Kind()) {
    case kDialogItemButton: CreatePushButtonControl(window, &bounds, title, &view); break;
    case kDialogItemCheckBox: CreateCheckBoxControl(window, &bounds, title, 0, false, &view); break;
    default: CreateRadioButtonControl(window, &bounds, title, 0, false, &view); break;
    }
    DrawItemViewNow(inDialog, view);
    ioItem.handle = view;
    SetUpControlItem(inDialog, inIndex, ioItem);
}

void InitializeResourceControlItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, bool inAppend)
{
    const std::optional<SInt16> id = ResourceIDOf(ioItem);
    Handle resource = id ? GetResource(kControlResourceType, *id) : nullptr;
    if (!PX_CHECK_AS(resource != nullptr, "resource != nil", "noCNTLResource"))
        return;
    Rect bounds = ioItem.rect;
    if (!inAppend) {
        BigEndianReader reader(*resource, static_cast<size_t>(GetHandleSize(resource)));
        const Rect stored = reader.Read<Rect>();
        bounds.bottom = static_cast<SInt16>(bounds.top + (stored.bottom - stored.top));
        bounds.right = static_cast<SInt16>(bounds.left + (stored.right - stored.left));
    }
    const OwnedRegion saveVis, emptyRgn;
    if (!PX_CHECK_AS(saveVis != NULL, "saveVis != NULL", "cantAllocateVisRgn")
        || !PX_CHECK_AS(emptyRgn != NULL, "emptyRgn != NULL", "cantAllocateEmptyRgn"))
        return;
    const CGrafPtr port = inDialog->GetPort();
    GetPortVisibleRegion(port, saveVis);
    SetPortVisibleRegion(port, emptyRgn);
    ControlRef view = GetNewControl(*id, inDialog->GetWindow());
    ioItem.handle = view;
    if (view != nullptr) {
        MoveControl(view, bounds.left, bounds.top);
        SizeControl(
            view, static_cast<SInt16>(bounds.right - bounds.left), static_cast<SInt16>(bounds.bottom - bounds.top));
    }
    SetPortVisibleRegion(port, saveVis);
    if (!PX_CHECK_AS(view != nullptr, "itemPtr->itemHandle != nil", "cantAllocateControl"))
        return;
    if (IsControlVisible(view))
        DrawItemViewNow(inDialog, view);
    SetUpControlItem(inDialog, inIndex, ioItem);
}

void InitializeIconItem(_DialogRec* inDialog, DialogItem& ioItem)
{
    const std::optional<SInt16> id = ResourceIDOf(ioItem);
    if (!id)
        return;
    if (inDialog->ItemsAreControls()) {
        ControlButtonContentInfo content {};
        content.contentType = kControlContentCIconRes;
        content.u.resID = *id;
        const Rect bounds = BoundsOf(ioItem);
        ControlRef view = nullptr;
        CreateIconControl(inDialog->GetWindow(), &bounds, &content, true, &view);
        DrawItemViewNow(inDialog, view);
        if (view != nullptr) {
            ioItem.handle = view;
            EmbedItemView(inDialog, view);
        }
        return;
    }
    if (*id >= 0 && *id <= kLastPlainIconID) {
        ioItem.handle = GetIcon(*id);
        return;
    }
    CIconHandle color = GetCIcon(*id);
    ioItem.handle = color != nullptr ? static_cast<void*>(color) : static_cast<void*>(GetIcon(*id));
}

void InitializeStaticTextItem(_DialogRec* inDialog, DialogItem& ioItem)
{
    Handle text = NewTextHandle(ioItem);
    ioItem.handle = text;
    if (!inDialog->ItemsAreControls())
        return;
    const Rect bounds = BoundsOf(ioItem);
    ControlRef view = NewControl(inDialog->GetWindow(), &bounds, kEmptyTitle, true, 0, 0, 1, kStaticTextProcID, 0);
    if (view == nullptr)
        return;
    SetControlData(view, kControlNoPart, kTextDataTag, static_cast<Size>(ioItem.data.size()), ioItem.data.data());
    DisposeHandle(text);
    ioItem.handle = view;
    EmbedItemView(inDialog, view);
}

void InitializeEditTextItem(_DialogRec* inDialog, DialogItem& ioItem)
{
    Handle text = NewTextHandle(ioItem);
    ioItem.handle = text;
    if (!inDialog->ItemsAreControls())
        return;
    const Rect bounds = BoundsOf(ioItem);
    ControlRef view = nullptr;
    if (CreateEditTextDialogControl(inDialog->GetWindow(), &bounds, &view) != noErr || view == nullptr)
        return;
    DrawItemViewNow(inDialog, view);
    SetControlData(view, kControlNoPart, kTextDataTag, static_cast<Size>(ioItem.data.size()), ioItem.data.data());
    DisposeHandle(text);
    ioItem.handle = view;
    EmbedItemView(inDialog, view);
}

void InitializePictureItem(_DialogRec* inDialog, DialogItem& ioItem)
{
    const std::optional<SInt16> id = ResourceIDOf(ioItem);
    if (!id)
        return;
    ioItem.handle = GetPicture(*id);
    if (!inDialog->ItemsAreControls())
        return;
    ControlButtonContentInfo content {};
    content.contentType = kControlContentPictRes;
    content.u.resID = *id;
    const Rect bounds = BoundsOf(ioItem);
    ControlRef view = nullptr;
    if (CreatePictureControl(inDialog->GetWindow(), &bounds, &content, true, &view) != noErr || view == nullptr)
        return;
    DrawItemViewNow(inDialog, view);
    ioItem.handle = view;
    EmbedItemView(inDialog, view);
}

void InitializeUserItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem)
{
    if (!inDialog->ItemsAreControls())
        return;
    const Rect bounds = BoundsOf(ioItem);
    ControlRef view = nullptr;
    if (CreateUserPaneControl(inDialog->GetWindow(), &bounds, 0, &view) != noErr || view == nullptr)
        return;
    const SInt16 number = static_cast<SInt16>(inIndex + 1);
    SetControlData(view, kControlNoPart, kControlUserItemNumberTag, sizeof(number), &number);
    DrawItemViewNow(inDialog, view);
    ioItem.handle = view;
    EmbedItemView(inDialog, view);
}

}

void DrawItemViewNow(_DialogRec* inDialog, ControlRef inView)
{
    WindowAttributes attributes = 0;
    GetWindowAttributes(inDialog->GetWindow(), &attributes);
    if (inView != nullptr && (attributes & kWindowCompositingAttribute) == 0)
        Draw1Control(inView);
}

void EmbedItemView(_DialogRec* inDialog, ControlRef inView)
{
    if (inView != nullptr)
        AutoEmbedControl(inView, inDialog->GetWindow());
}

bool InitializeItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, PxRefCon inUserData)
{
    if (ioItem.Kind() != kDialogItemUser)
        ioItem.handle = nullptr;
    switch (ioItem.Kind()) {
    case kDialogItemUser: InitializeUserItem(inDialog, inIndex, ioItem); break;
    case kDialogItemButton:
    case kDialogItemCheckBox:
    case kDialogItemRadioButton: InitializeControlItem(inDialog, inIndex, ioItem); break;
    case kDialogItemResourceControl:
        InitializeResourceControlItem(inDialog, inIndex, ioItem, IsAppending(inUserData));
        break;
    case kDialogItemStaticText: InitializeStaticTextItem(inDialog, ioItem); break;
    case kDialogItemEditText: InitializeEditTextItem(inDialog, ioItem); break;
    case kDialogItemIcon: InitializeIconItem(inDialog, ioItem); break;
    case kDialogItemPicture: InitializePictureItem(inDialog, ioItem); break;
    default: break;
    }
    return true;
}

void ApplyFontTable(_DialogRec* inDialog, Handle inTable, SInt16 inFirstIndex)
{
    if (inTable == nullptr)
        return;
    if (*inTable == nullptr)
        LoadResource(inTable);
    if (*inTable == nullptr)
        return;
    BigEndianReader reader(*inTable, static_cast<size_t>(GetHandleSize(inTable)));
    if (reader.Read<SInt16>() != kFontTableVersion || !reader.Ok())
        return;
    const SInt16 entries = reader.Read<SInt16>();
    const SInt16 items = inDialog->CountItems();
    for (const SInt16 k : Through<SInt16>(1, items)) {
        if (!reader.Ok())
            break;
        if (!PX_CHECK_MESSAGE(inFirstIndex + k <= items, "inFirstIndex + k <= items",
                "There are more entries in this font table than there are items in the dialog!"))
            return;
        const SInt16 type = reader.Read<SInt16>();
        if (type == kFontTableEntryWithStyle) {
            ControlFontStyleRec style {};
            style.flags = reader.Read<SInt16>();
            style.font = reader.Read<SInt16>();
            style.size = reader.Read<SInt16>();
            style.style = reader.Read<SInt16>();
            style.mode = reader.Read<SInt16>();
            style.just = reader.Read<SInt16>();
            style.foreColor = reader.Read<RGBColor>();
            style.backColor = reader.Read<RGBColor>();
            Str255 name {};
            reader.ReadCountedString(name);
            const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inFirstIndex + k - 1));
            if (reader.Ok() && item != nullptr && item->View() != nullptr
                && (item->IsControlItem() || inDialog->ItemsAreControls())) {
                if ((style.flags & kFontStyleFontByName) != 0) {
                    GetFNum(name, &style.font);
                    style.flags = static_cast<SInt16>(style.flags & ~kFontStyleFontByName);
                }
                if ((style.flags & kFontStyleFlagToName) != 0)
                    style.flags = static_cast<SInt16>((style.flags & ~kFontStyleFlagToName) | kFontStyleFontByName);
                SetControlFontStyle(item->View(), &style);
            }
        }
        if (entries < items && k >= entries)
            return;
    }
}

ControlFontStyleRec GetStaticTextInfo(_DialogRec* inDialog, SInt16 inIndex)
{
    ControlFontStyleRec style {};
    style.mode = srcOr;
    const auto entry = ReadItemStyleEntry(inDialog->GetItemColorTable(), inIndex);
    if (!entry)
        return style;
    const auto take = [&](UInt16 inTableFlag, SInt16 inStyleFlag) {
        const bool given = (entry->flags & inTableFlag) != 0;
        if (given)
            style.flags = static_cast<SInt16>(style.flags | inStyleFlag);
        return given;
    };
    if (take(kItemStyleFont, kControlUseFontMask))
        style.font = entry->font;
    if (take(kItemStyleFace, kControlUseFaceMask))
        style.style = entry->face;
    if (take(kItemStyleSize, kControlUseSizeMask)) {
        style.size = entry->size;
        if ((entry->flags & kItemStyleRelativeSize) != 0)
            style.flags = static_cast<SInt16>(style.flags | kControlAddFontSizeMask);
    }
    if (take(kItemStyleMode, kControlUseModeMask))
        style.mode = entry->mode;
    if (take(kItemStyleForeColor, kControlUseForeColorMask))
        style.foreColor = entry->foreColor;
    if (take(kItemStyleBackColor, kControlUseBackColorMask))
        style.backColor = entry->backColor;
    return style;
}
