// The calls through which a client reads and fills the item-data record whose value block it was handed.

#include "DataBrowser/Core/ItemData.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/Menus.h>

namespace {

constexpr SInt32 kMaxMenuItemIndex = 0xFFFF;
constexpr ThemeDrawState kInactiveDrawState = 0;
constexpr ThemeDrawState kActiveDrawState = 1;
constexpr UInt16 kLowByte = 0xFF;

/// Runs the action that matches the record's type, among the record types given; -4974 for any other.
template<typename... Records, typename... Actions>
OSStatus WithRecord(DataBrowserItemDataRef inItemData, Actions&&... inActions)
{
    // A null or unregistered block yields the 'null' tag, which matches none of the record types
    // used here, so no action runs.
    const OSType type = TItemData::Type(inItemData);
    // Doubles as the mark that no action has run yet; it is also what the caller gets when no type
    // matches.
    OSStatus status = errDataBrowserInvalidPropertyData;
    // The cast rests on the tag comparison before it: each record class passes its own kType to
    // the base constructor, so an equal tag means that Obj returns a live record of that class.
    const auto tryOne = [&]<typename Record>(auto& inAction) {
        if (status == errDataBrowserInvalidPropertyData && type == Record::kType)
            status = inAction(*static_cast<Record*>(TItemData::Obj(inItemData)));
    };
    (tryOne.template operator()<Records>(inActions), ...);
    // Pairs the first type with the first action, the second with the second and so on, so both
    // lists must be in the same order and of the same length. Once an action has returned another
    // status, the remaining pairs are passed over.
    return status;
}

// Getters call this from inside their action, after the type has been matched. A null destination
// is therefore answered with paramErr only for a block of a fitting type; for any other block the
// type error comes first.
template<typename Value>
OSStatus Store(Value* outValue, const Value& inValue)
{
    PX_REQUIRE(outValue != NULL, "ItemData_NoDestination", paramErr);
    *outValue = inValue;
    return noErr;
}

OSStatus SetText(DataBrowserItemDataRef inItemData, KyStringRef inText)
{
    return WithRecord<BrowserTextData, BrowserIconAndTextData>(
        inItemData,
        [&](BrowserTextData& inRecord) -> OSStatus {
            // The setter's status is dropped on purpose: it is paramErr whenever the record held
            // no string before, as a default-built one does, and the new string is stored all the
            // same.
            inRecord._KyStringRef(inText);
            return noErr;
        },
        [&](BrowserIconAndTextData& inRecord) -> OSStatus {
            inRecord._KyStringRef(inText);
            return noErr;
        });
}

/// The icon records' common fields, through whichever of the two the block is.
template<typename Action>
OSStatus WithIconRecord(DataBrowserItemDataRef inItemData, Action&& inAction)
{
    // The action is instantiated once for each record class, so it may use only accessors that
    // both have under the same name: icon, image, colour and transform.
    return WithRecord<BrowserIconData, BrowserIconAndTextData>(
        inItemData, [&](BrowserIconData& inRecord) -> OSStatus { return inAction(inRecord); },
        [&](BrowserIconAndTextData& inRecord) -> OSStatus { return inAction(inRecord); });
}

template<typename Action>
OSStatus WithTrack(DataBrowserItemDataRef inItemData, Action&& inAction)
{
    // Passes the record's own structure by reference, so what the action writes lands in the
    // record without a further Set.
    return WithRecord<BrowserTrackData>(
        inItemData, [&](BrowserTrackData& inRecord) -> OSStatus { return inAction(inRecord._ThemeTrackDrawInfo()); });
}

template<typename Action>
OSStatus WithButton(DataBrowserItemDataRef inItemData, Action&& inAction)
{
    return WithRecord<BrowserButtonDrawInfoData>(inItemData,
        [&](BrowserButtonDrawInfoData& inRecord) -> OSStatus { return inAction(inRecord._ThemeButtonDrawInfo()); });
}

OSStatus SetMenu(DataBrowserItemDataRef inItemData, MenuRef inMenu)
{
    // The menu that this one replaces is released, so that none is left held by nobody.
    return WithRecord<BrowserPopupMenuData>(inItemData, [&](BrowserPopupMenuData& inRecord) -> OSStatus {
        // Null is accepted and leaves the record without a menu.
        inRecord._MenuRef(inMenu);
        return noErr;
    });
}

// Serves both public menu getters, so a change here reaches the two of them.
OSStatus GetMenu(DataBrowserItemDataRef inItemData, MenuRef* outMenu)
try {
    return WithRecord<BrowserPopupMenuData>(inItemData, [&](BrowserPopupMenuData& inRecord) -> OSStatus {
        // The destination is filled before the retain, so that a null destination ends the call
        // with no reference taken.
        PX_PROPAGATE(Store(outMenu, inRecord._MenuRef()));
        // A menu that passes IsValidMenu is retained on behalf of the caller, who has to release
        // it, and the status is that of the retain. Otherwise, as for a record with no menu, the
        // pointer is given as it stands with noErr.
        return IsValidMenu(inRecord._MenuRef()) ? RetainMenu(inRecord._MenuRef()) : noErr;
    });
}
PX_CATCH(memFullErr)

} // namespace

DataBrowserPropertyType GetDataBrowserItemDataType(DataBrowserItemDataRef inItemData)
try {
    return TItemData::Type(inItemData);
}
// This function returns a type and not a status, so an empty type stands in for the error code
// used by the others.
PX_CATCH(DataBrowserPropertyType {})

OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef inItemData, KyStringRef inText)
try {
    return SetText(inItemData, inText);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef inItemData, KyStringRef* outText)
try {
    // Shared by both record types that hold a string, so that they follow the same ownership rule.
    const auto give = [&](KyStringRef inText) -> OSStatus {
        PX_PROPAGATE(Store(outText, inText));
        // The caller receives a reference of its own and must release it. A record without a
        // string gives null and noErr, since the helper passes over null.
        AcquireKyTypeRef(inText);
        return noErr;
    };
    return WithRecord<BrowserTextData, BrowserIconAndTextData>(
        inItemData, [&](BrowserTextData& inRecord) -> OSStatus { return give(inRecord._KyStringRef()); },
        [&](BrowserIconAndTextData& inRecord) -> OSStatus { return give(inRecord._KyStringRef()); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef inItemData, IconRef inIcon)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        // The record takes its own reference and gives back the one to the icon it held; the
        // caller's reference is untouched. Null clears the icon.
        inRecord._IconRef(inIcon);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataIcon(DataBrowserItemDataRef inItemData, IconRef* outIcon)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        PX_PROPAGATE(Store(outIcon, inRecord._IconRef()));
        // The reference taken here belongs to the caller, who keeps a valid icon even after the
        // record is destroyed. A record with no icon gives null and noErr.
        if (inRecord._IconRef() != nullptr)
            AcquireIconRef(inRecord._IconRef());
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus _SetDataBrowserItemDataImage(DataBrowserItemDataRef inItemData, DwImageRef inImage)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        // Works as for the icon: the new image is retained, the former one released, and null
        // clears the field.
        inRecord._DwImageRef(inImage);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus _CopyDataBrowserItemDataImage(DataBrowserItemDataRef inItemData, DwImageRef* outImage)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        PX_PROPAGATE(Store(outImage, inRecord._DwImageRef()));
        // What is handed out is the record's own image with one more reference, not a duplicate of
        // its contents; the caller releases it.
        if (inRecord._DwImageRef() != nullptr)
            DwImageRetain(inRecord._DwImageRef());
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataRGBColor(DataBrowserItemDataRef inItemData, const RGBColor* inColor)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        // Tested inside the action, so a block of the wrong type is reported as such even when the
        // colour is null too.
        PX_REQUIRE(inColor != NULL, "SetDataBrowserItemDataRGBColor_NoColor", paramErr);
        // The colour is copied into the record, so the caller's structure need not outlive the
        // call.
        inRecord._RGBColor(*inColor);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataRGBColor(DataBrowserItemDataRef inItemData, RGBColor* outColor)
try {
    return WithIconRecord(
        inItemData, [&](auto& inRecord) -> OSStatus { return Store(outColor, inRecord._RGBColor()); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataIconTransform(DataBrowserItemDataRef inItemData, IconTransformType inTransform)
try {
    return WithIconRecord(inItemData, [&](auto& inRecord) -> OSStatus {
        inRecord._IconTransformType(inTransform);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataIconTransform(DataBrowserItemDataRef inItemData, IconTransformType* outTransform)
try {
    return WithIconRecord(
        inItemData, [&](auto& inRecord) -> OSStatus { return Store(outTransform, inRecord._IconTransformType()); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef inItemData, SInt32 inValue)
try {
    // One number with three meanings: the chosen item of a popup menu, the plain integer, or the
    // position of a track.
    return WithRecord<BrowserPopupMenuData, BrowserSInt32Data, BrowserTrackData>(
        inItemData,
        [&](BrowserPopupMenuData& inRecord) -> OSStatus {
            // Tested before the cast, which would wrap: with a 16-bit index, 65536 would become 0
            // and -1 would become 65535. Zero is let through, and it is also the index a record
            // starts with.
            if (inValue < 0 || inValue > kMaxMenuItemIndex)
                return kDataNotSupportedErr;
            inRecord._MenuItemIndex(static_cast<MenuItemIndex>(inValue));
            return noErr;
        },
        [&](BrowserSInt32Data& inRecord) {
            inRecord._SInt32(inValue);
            return noErr;
        },
        [&](BrowserTrackData& inRecord) -> OSStatus {
            // Not held against the track's minimum and maximum, so a client may set the three in
            // any order.
            inRecord._ThemeTrackDrawInfo().value = inValue;
            return noErr;
        });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataValue(DataBrowserItemDataRef inItemData, SInt32* outValue)
try {
    return WithRecord<BrowserPopupMenuData, BrowserTrackData>(
        inItemData,
        [&](BrowserPopupMenuData& inRecord) -> OSStatus {
            // The index is unsigned and widens without a sign: 65535 comes back as 65535, not as
            // -1.
            return Store(outValue, SInt32 { inRecord._MenuItemIndex() });
        },
        [&](BrowserTrackData& inRecord) -> OSStatus { return Store(outValue, inRecord._ThemeTrackDrawInfo().value); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataMinimum(DataBrowserItemDataRef inItemData, SInt32 inMinimum)
try {
    return WithTrack(inItemData, [&](ThemeTrackDrawInfo& ioTrack) -> OSStatus {
        // Neither the maximum nor the current value is adjusted to fit the new minimum.
        ioTrack.min = inMinimum;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataMinimum(DataBrowserItemDataRef inItemData, SInt32* outMinimum)
try {
    return WithTrack(
        inItemData, [&](ThemeTrackDrawInfo& inTrack) -> OSStatus { return Store(outMinimum, inTrack.min); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataMaximum(DataBrowserItemDataRef inItemData, SInt32 inMaximum)
try {
    return WithTrack(inItemData, [&](ThemeTrackDrawInfo& ioTrack) -> OSStatus {
        // As with the minimum, the bound is stored alone: a maximum of 10 set on a track whose
        // value is 50 leaves that value at 50.
        ioTrack.max = inMaximum;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataMaximum(DataBrowserItemDataRef inItemData, SInt32* outMaximum)
try {
    return WithTrack(
        inItemData, [&](ThemeTrackDrawInfo& inTrack) -> OSStatus { return Store(outMaximum, inTrack.max); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataMenu(DataBrowserItemDataRef inItemData, MenuRef inMenu)
try {
    return SetMenu(inItemData, inMenu);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataMenu(DataBrowserItemDataRef inItemData, MenuRef* outMenu)
try {
    return GetMenu(inItemData, outMenu);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataMenuRef(DataBrowserItemDataRef inItemData, MenuRef inMenu)
try {
    // Does exactly what SetDataBrowserItemDataMenu does, through the same helper.
    return SetMenu(inItemData, inMenu);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataMenuRef(DataBrowserItemDataRef inItemData, MenuRef* outMenu)
try {
    return GetMenu(inItemData, outMenu);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataItemID(DataBrowserItemDataRef inItemData, DataBrowserItemID inItemID)
try {
    return WithRecord<BrowserItemIDData>(inItemData, [&](BrowserItemIDData& inRecord) -> OSStatus {
        inRecord._BrowserItemID(inItemID);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef inItemData, DataBrowserItemID* outItemID)
try {
    return WithRecord<BrowserItemIDData>(inItemData,
        [&](BrowserItemIDData& inRecord) -> OSStatus { return Store(outItemID, inRecord._BrowserItemID()); });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef inItemData, DataBrowserPropertyID* outProperty)
try {
    // Only the record that asks about editability carries a property. The client reads it here to
    // learn which one is meant, then answers through SetDataBrowserItemDataBooleanValue.
    return WithRecord<BrowserItemIsEditableData>(inItemData, [&](BrowserItemIsEditableData& inRecord) -> OSStatus {
        return Store(outProperty, inRecord._BrowserPropertyID());
    });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef inItemData, Boolean inValue)
try {
    // The same call fills a checkbox-like button value, the answer about editability, or a plain
    // Boolean, depending on which record the client was handed.
    return WithRecord<BrowserButtonDrawInfoData, BrowserItemIsEditableData, BrowserBooleanData>(
        inItemData,
        [&](BrowserButtonDrawInfoData& inRecord) -> OSStatus {
            inRecord._ThemeButtonDrawInfo().value = inValue;
            return noErr;
        },
        [&](BrowserItemIsEditableData& inRecord) -> OSStatus {
            inRecord._Boolean(inValue);
            return noErr;
        },
        [&](BrowserBooleanData& inRecord) -> OSStatus {
            inRecord._Boolean(inValue);
            return noErr;
        });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef inItemData, Boolean* outValue)
try {
    return WithRecord<BrowserButtonDrawInfoData, BrowserItemIsEditableData, BrowserBooleanData>(
        inItemData,
        [&](BrowserButtonDrawInfoData& inRecord) -> OSStatus {
            // Only the low byte is kept and it is not reduced to 0 or 1: a button value of 2 gives
            // 2, and 0x0102 gives 2 as well. GetDataBrowserItemDataButtonValue returns the whole
            // value.
            return Store(outValue, static_cast<Boolean>(inRecord._ThemeButtonDrawInfo().value & kLowByte));
        },
        [&](BrowserItemIsEditableData& inRecord) -> OSStatus { return Store(outValue, inRecord._Boolean()); },
        [&](BrowserBooleanData& inRecord) -> OSStatus { return Store(outValue, inRecord._Boolean()); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef inItemData, ThemeButtonValue inValue)
try {
    // Takes the full button value and fits button records only; the Boolean call also reaches two
    // other record types.
    return WithButton(inItemData, [&](ThemeButtonDrawInfo& ioButton) -> OSStatus {
        ioButton.value = inValue;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef inItemData, ThemeButtonValue* outValue)
try {
    return WithButton(
        inItemData, [&](ThemeButtonDrawInfo& inButton) -> OSStatus { return Store(outValue, inButton.value); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataDrawState(DataBrowserItemDataRef inItemData, ThemeDrawState inState)
try {
    // Comes before the record is looked at, so a state other than 0 or 1 gives
    // kDataNotSupportedErr even for a block of another type.
    if (inState != kInactiveDrawState && inState != kActiveDrawState)
        return kDataNotSupportedErr;
    // The browser may mark a cell inactive; a client cannot make an inactive one active.
    return WithButton(inItemData, [&](ThemeButtonDrawInfo& ioButton) -> OSStatus {
        // From state 1 a client may go to 0 or stay; from 0 only 0 is accepted, so the step is
        // one-way. A record in some further state, such as 2, refuses both 0 and 1 and keeps what
        // it has.
        if (inState != ioButton.state && ioButton.state != kActiveDrawState)
            return kDataNotSupportedErr;
        ioButton.state = inState;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataDrawState(DataBrowserItemDataRef inItemData, ThemeDrawState* outState)
try {
    return WithButton(
        inItemData, [&](ThemeButtonDrawInfo& inButton) -> OSStatus { return Store(outState, inButton.state); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataLongDateTime(DataBrowserItemDataRef inItemData, const LongDateTime* inDate)
try {
    return WithRecord<BrowserDateTimeData>(inItemData, [&](BrowserDateTimeData& inRecord) -> OSStatus {
        // Checked before either field changes, so a refused call leaves the date and its flag as
        // they were.
        PX_REQUIRE(inDate != NULL, "SetDataBrowserItemDataLongDateTime_NoDate", paramErr);
        inRecord._LongDateTime(*inDate);
        // A record starts by default as having no value; without this line the date just stored
        // would still count as absent.
        inRecord._NoValue(false);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataLongDateTime(DataBrowserItemDataRef inItemData, LongDateTime* outDate)
try {
    // The no-value flag is not consulted: a record left at its defaults gives the date 0 with
    // noErr.
    return WithRecord<BrowserDateTimeData>(inItemData,
        [&](BrowserDateTimeData& inRecord) -> OSStatus { return Store(outDate, inRecord._LongDateTime()); });
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserItemDataDateTime(DataBrowserItemDataRef inItemData, UInt32 inSeconds)
try {
    // The seconds are unsigned and widen without a sign, so 0xFFFFFFFF becomes 4294967295 and not
    // -1. The local may be passed by address, as the other setter copies the date before it
    // returns.
    const LongDateTime date = inSeconds;
    return SetDataBrowserItemDataLongDateTime(inItemData, &date);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemDataDateTime(DataBrowserItemDataRef inItemData, UInt32* outSeconds)
try {
    return WithRecord<BrowserDateTimeData>(inItemData, [&](BrowserDateTimeData& inRecord) -> OSStatus {
        // Made unsigned so that the shift below brings in zeros, and so that a negative date shows
        // up as one with high bits set.
        const auto date = static_cast<UInt64>(inRecord._LongDateTime());
        PX_PROPAGATE(Store(outSeconds, static_cast<UInt32>(date)));
        // The low 32 bits have been stored by now, even when the date does not fit. A date of
        // 0x100000005 stores 5 and returns kDataBrowserDateTimeTruncated; 0xFFFFFFFF still fits
        // and returns noErr.
        return (date >> 32) != 0 ? OSStatus { kDataBrowserDateTimeTruncated } : OSStatus { noErr };
    });
}
PX_CATCH(memFullErr)
