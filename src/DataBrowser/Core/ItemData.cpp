// The item-data records, and the registry of live ones that tells a record's block from any other address.

#include "DataBrowser/Core/ItemData.h"

#include "Support/Report.h"

#include <Plexa/Menus.h>

#include <algorithm>
#include <unordered_set>

namespace {

/// Most records live on the stack for the length of one call, but the cached content of every cell drawn holds its
/// own, so that many may be alive at once and go in any order.
std::unordered_set<const void*>& LiveBlocks()
{
    // Allocated once and never destroyed, so a record that goes away during program exit can still
    // take its block out of the set.
    static auto* const blocks = new std::unordered_set<const void*>;
    return *blocks;
}

void RetainString(KyStringRef inString)
{
    if (inString != nullptr)
        KyRetain(inString);
}

// Unlike the image and icon helpers, this one does not pass over null in silence: the status is
// then paramErr, and ReplaceString hands it on.
OSStatus ReleaseString(KyStringRef inString)
{
    return ReleaseKyTypeRef(inString);
}

void RetainImage(DwImageRef inImage)
{
    if (inImage != nullptr)
        DwImageRetain(inImage);
}

void ReleaseImage(DwImageRef inImage)
{
    if (inImage != nullptr)
        DwImageRelease(inImage);
}

void AcquireIcon(IconRef inIcon)
{
    if (inIcon != nullptr)
        AcquireIconRef(inIcon);
}

void ReleaseIcon(IconRef inIcon)
{
    if (inIcon != nullptr)
        ReleaseIconRef(inIcon);
}

/// Takes the new reference before giving the old one back: the two may be the same.
void ReplaceIcon(IconRef& ioField, IconRef inIcon)
{
    AcquireIcon(inIcon);
    ReleaseIcon(ioField);
    ioField = inIcon;
}

// With the order turned round, setting the image already held could free it: a sole reference
// would go from 1 to 0 before the retain, where here it goes 1, 2, 1.
void ReplaceImage(DwImageRef& ioField, DwImageRef inImage)
{
    RetainImage(inImage);
    ReleaseImage(ioField);
    ioField = inImage;
}

// The status tells only how the release of the old string went. A record that held null answers
// paramErr although the new string has been stored.
OSStatus ReplaceString(KyStringRef& ioField, KyStringRef inString)
{
    RetainString(inString);
    const OSStatus status = ReleaseString(ioField);
    ioField = inString;
    return status;
}

} // namespace

TItemData::TItemData(OSType inType)
    : type(inType)
{
    // The key is the value block's address, not the record's own. This runs before the derived
    // fields are set, so Obj finds the block from here on.
    LiveBlocks().insert(static_cast<void*>(*this));
}

TItemData::~TItemData()
{
    // Runs after the derived destructor has given its references back; exactly one entry must go,
    // the one that the constructor put in.
    PX_CHECK(LiveBlocks().erase(static_cast<void*>(*this)) == 1);
}

OSType TItemData::Type(const void* inBlock)
{
    // The cast serves only to share Obj's lookup; nothing is written through the pointer.
    const TItemData* record = Obj(const_cast<void*>(inBlock));
    return record == nullptr ? kItemDataTypeNull : record->type;
}

TItemData* TItemData::Obj(void* inBlock)
{
    if (inBlock == nullptr)
        return nullptr;
    if (!LiveBlocks().contains(inBlock))
        return nullptr;
    // The inverse of the conversion to void*: the head is 8 bytes, so a block at 0x1008 belongs to
    // the record at 0x1000, whose tag is at 0x1004.
    return reinterpret_cast<TItemData*>(static_cast<char*>(inBlock) - sizeof(TItemData));
}

BrowserTextData::BrowserTextData(KyStringRef inString)
    : TItemData(kType)
    , db(inString)
{
    Retain();
}

BrowserTextData::~BrowserTextData()
{
    if (db != nullptr)
        ReleaseString(db);
}

// Called once, from the constructor, when the field is already set; it pairs with the release in
// the destructor.
void BrowserTextData::Retain()
{
    RetainString(db);
}

OSStatus BrowserTextData::_KyStringRef(KyStringRef inString)
{
    return ReplaceString(db, inString);
}

BrowserIconData::BrowserIconData(
    IconRef inIcon, const RGBColor& inColor, IconTransformType inTransform, DwImageRef inImage)
    : TItemData(kType)
    , icon(inIcon)
    , color(inColor)
    , transform(inTransform)
    , image(inImage)
{
    Retain();
}

BrowserIconData::~BrowserIconData()
{
    // Both helpers skip null, so a record with only an icon or only an image needs no test here.
    ReleaseIcon(icon);
    ReleaseImage(image);
}

void BrowserIconData::Retain()
{
    AcquireIcon(icon);
    RetainImage(image);
}

void BrowserIconData::_IconRef(IconRef inIcon)
{
    ReplaceIcon(icon, inIcon);
}

void BrowserIconData::_DwImageRef(DwImageRef inImage)
{
    ReplaceImage(image, inImage);
}

BrowserIconAndTextData::BrowserIconAndTextData(
    IconRef inIcon, KyStringRef inString, const RGBColor& inColor, IconTransformType inTransform, DwImageRef inImage)
    : TItemData(kType)
    , icon(inIcon)
    , string(inString)
    , color(inColor)
    , transform(inTransform)
    , image(inImage)
{
    Retain();
}

BrowserIconAndTextData::~BrowserIconAndTextData()
{
    if (string != nullptr)
        ReleaseString(string);
    ReleaseIcon(icon);
    ReleaseImage(image);
}

void BrowserIconAndTextData::Retain()
{
    AcquireIcon(icon);
    RetainString(string);
    RetainImage(image);
}

void BrowserIconAndTextData::_IconRef(IconRef inIcon)
{
    ReplaceIcon(icon, inIcon);
}

OSStatus BrowserIconAndTextData::_KyStringRef(KyStringRef inString)
{
    return ReplaceString(string, inString);
}

void BrowserIconAndTextData::_DwImageRef(DwImageRef inImage)
{
    ReplaceImage(image, inImage);
}

// Nothing is retained or copied for the font style: the record keeps the caller's pointer, which
// must stay valid for as long as it is read through the record.
BrowserDateTimeData::BrowserDateTimeData(bool inNoValue, LongDateTime inDate, const ControlFontStyleRec* inFontStyle)
    : TItemData(kType)
    , noValue(inNoValue)
    , date(inDate)
    , fontStyle(inFontStyle)
{
}

BrowserPopupMenuData::BrowserPopupMenuData(MenuRef inMenu, MenuItemIndex inItem)
    : TItemData(kType)
    , menu(inMenu)
    , item(inItem)
{
    Retain();
}

BrowserPopupMenuData::~BrowserPopupMenuData()
{
    if (menu != nullptr)
        ReleaseMenu(menu);
}

void BrowserPopupMenuData::Retain()
{
    if (menu != nullptr)
        RetainMenu(menu);
}

// The chosen item index is left as it was, even when the new menu is null or shorter.
void BrowserPopupMenuData::_MenuRef(MenuRef inMenu)
{
    if (inMenu != nullptr)
        RetainMenu(inMenu);
    if (menu != nullptr)
        ReleaseMenu(menu);
    menu = inMenu;
}

BrowserItemIsEditableData::BrowserItemIsEditableData(Boolean inAnswer, BrowserPropertyID inProperty)
    : TItemData(kType)
    , answer(inAnswer)
    , property(inProperty)
{
}

KyTypeRef AcquireKyTypeRef(KyTypeRef inObject)
{
    if (inObject != nullptr)
        KyRetain(inObject);
    return inObject;
}

OSStatus ReleaseKyTypeRef(KyTypeRef inObject)
{
    if (inObject == nullptr)
        return paramErr;
    KyRelease(inObject);
    return noErr;
}
