// The typed item-data records that carry one value between the data browser and its client's item-data procedure.
// The client is handed only a record's value block; the record's type tag sits in the four bytes just before it.
#pragma once

#include <Platform/DateTime.h>
#include <Platform/DwImage.h>
#include <Platform/Icons.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeTracks.h>

inline constexpr OSType kItemDataTypeNull = 'null';

/// The head of every record: the tag, padded so that it lies just before a value block that may hold pointers.
/// Every live record is registered, so that a block that is not one is told apart without being read.
class alignas(8) TItemData {
public:
    TItemData(const TItemData&) = delete;
    TItemData& operator=(const TItemData&) = delete;

    OSType Type() const { return type; }
    /// The value block, which is what the client is given.
    operator void*() { return reinterpret_cast<char*>(this) + sizeof(TItemData); }

    /// The tag of a block: 'null' for null, and for an address that is no live record's block.
    static OSType Type(const void* inBlock);
    /// The record of a block, or null when it is no live record's block.
    static TItemData* Obj(void* inBlock);

protected:
    explicit TItemData(OSType inType);
    ~TItemData();

private:
    [[maybe_unused]] UInt32 fPadding = 0;
    const OSType type;
};
static_assert(sizeof(TItemData) == 8, "the tag sits in the word just before the value block");

/// Views a block address as a record of one type; null when the block is no live record of that type.
template<typename Record>
class ItemDataPointer {
public:
    explicit ItemDataPointer(void* inBlock)
        : fRecord(TItemData::Type(inBlock) == Record::kType ? static_cast<Record*>(TItemData::Obj(inBlock)) : nullptr)
    {
    }
    explicit operator bool() const { return fRecord != nullptr; }
    Record* operator->() const { return fRecord; }
    Record* Get() const { return fRecord; }

private:
    Record* fRecord;
};

/// A record of a plain value, which holds no references.
template<OSType kTag, typename Value>
class PlainItemData : public TItemData {
public:
    static constexpr OSType kType = kTag;
    using pointer = ItemDataPointer<PlainItemData>;

    explicit PlainItemData(Value inValue = {})
        : TItemData(kTag)
        , db(inValue)
    {
    }
    const Value& Get() const { return db; }
    Value& Get() { return db; }
    void Set(const Value& inValue) { db = inValue; }

private:
    Value db;
};

class BrowserBooleanData : public PlainItemData<'bool', Boolean> {
public:
    using PlainItemData::PlainItemData;
    using pointer = ItemDataPointer<BrowserBooleanData>;
    Boolean _Boolean() const { return Get(); }
    void _Boolean(Boolean inValue) { Set(inValue); }
};

class BrowserItemIDData : public PlainItemData<'#ID#', BrowserItemID> {
public:
    using PlainItemData::PlainItemData;
    using pointer = ItemDataPointer<BrowserItemIDData>;
    BrowserItemID _BrowserItemID() const { return Get(); }
    void _BrowserItemID(BrowserItemID inValue) { Set(inValue); }
};

class BrowserSInt32Data : public PlainItemData<'sint', SInt32> {
public:
    using PlainItemData::PlainItemData;
    using pointer = ItemDataPointer<BrowserSInt32Data>;
    SInt32 _SInt32() const { return Get(); }
    void _SInt32(SInt32 inValue) { Set(inValue); }
};

class BrowserTrackData : public PlainItemData<'trck', ThemeTrackDrawInfo> {
public:
    using PlainItemData::PlainItemData;
    using pointer = ItemDataPointer<BrowserTrackData>;
    const ThemeTrackDrawInfo& _ThemeTrackDrawInfo() const { return Get(); }
    ThemeTrackDrawInfo& _ThemeTrackDrawInfo() { return Get(); }
    void _ThemeTrackDrawInfo(const ThemeTrackDrawInfo& inValue) { Set(inValue); }
};

class BrowserButtonDrawInfoData : public PlainItemData<'drwi', ThemeButtonDrawInfo> {
public:
    using PlainItemData::PlainItemData;
    using pointer = ItemDataPointer<BrowserButtonDrawInfoData>;
    const ThemeButtonDrawInfo& _ThemeButtonDrawInfo() const { return Get(); }
    ThemeButtonDrawInfo& _ThemeButtonDrawInfo() { return Get(); }
    void _ThemeButtonDrawInfo(const ThemeButtonDrawInfo& inValue) { Set(inValue); }
};

/// A string, retained while the record holds it.
class BrowserTextData : public TItemData {
public:
    static constexpr OSType kType = 'text';
    using pointer = ItemDataPointer<BrowserTextData>;

    explicit BrowserTextData(KyStringRef inString = nullptr);
    ~BrowserTextData();

    KyStringRef _KyStringRef() const { return db; }
    /// Takes the new string before giving the old one back; the status is the release's.
    OSStatus _KyStringRef(KyStringRef inString);

private:
    void Retain();

    KyStringRef db;
};

/// An icon (acquired), its label colour and transform, and an image (retained).
class BrowserIconData : public TItemData {
public:
    static constexpr OSType kType = 'icnr';
    using pointer = ItemDataPointer<BrowserIconData>;

    explicit BrowserIconData(IconRef inIcon = nullptr, const RGBColor& inColor = {}, IconTransformType inTransform = 0,
        DwImageRef inImage = nullptr);
    ~BrowserIconData();

    IconRef _IconRef() const { return icon; }
    void _IconRef(IconRef inIcon);
    const RGBColor& _RGBColor() const { return color; }
    void _RGBColor(const RGBColor& inColor) { color = inColor; }
    IconTransformType _IconTransformType() const { return transform; }
    void _IconTransformType(IconTransformType inTransform) { transform = inTransform; }
    DwImageRef _DwImageRef() const { return image; }
    void _DwImageRef(DwImageRef inImage);

private:
    void Retain();

    IconRef icon;
    RGBColor color;
    IconTransformType transform;
    DwImageRef image;
};

/// An icon and a string, with the icon record's colour, transform and image.
class BrowserIconAndTextData : public TItemData {
public:
    static constexpr OSType kType = 'ticn';
    using pointer = ItemDataPointer<BrowserIconAndTextData>;

    explicit BrowserIconAndTextData(IconRef inIcon = nullptr, KyStringRef inString = nullptr,
        const RGBColor& inColor = {}, IconTransformType inTransform = 0, DwImageRef inImage = nullptr);
    ~BrowserIconAndTextData();

    IconRef _IconRef() const { return icon; }
    void _IconRef(IconRef inIcon);
    KyStringRef _KyStringRef() const { return string; }
    OSStatus _KyStringRef(KyStringRef inString);
    const RGBColor& _RGBColor() const { return color; }
    void _RGBColor(const RGBColor& inColor) { color = inColor; }
    IconTransformType _IconTransformType() const { return transform; }
    void _IconTransformType(IconTransformType inTransform) { transform = inTransform; }
    DwImageRef _DwImageRef() const { return image; }
    void _DwImageRef(DwImageRef inImage);

private:
    void Retain();

    IconRef icon;
    KyStringRef string;
    RGBColor color;
    IconTransformType transform;
    DwImageRef image;
};

/// A date in seconds since 1904, or none, and the font style to show it in.
class BrowserDateTimeData : public TItemData {
public:
    static constexpr OSType kType = 'date';
    using pointer = ItemDataPointer<BrowserDateTimeData>;

    explicit BrowserDateTimeData(
        bool inNoValue = true, LongDateTime inDate = 0, const ControlFontStyleRec* inFontStyle = nullptr);

    bool _NoValue() const { return noValue != 0; }
    void _NoValue(bool inNoValue) { noValue = inNoValue; }
    LongDateTime _LongDateTime() const { return date; }
    void _LongDateTime(LongDateTime inDate) { date = inDate; }
    const ControlFontStyleRec* _ControlFontStylePtr() const { return fontStyle; }
    void _ControlFontStylePtr(const ControlFontStyleRec* inFontStyle) { fontStyle = inFontStyle; }

private:
    UInt32 noValue;
    LongDateTime date;
    const ControlFontStyleRec* fontStyle;
};

/// A menu, retained while the record holds it, and its chosen item.
class BrowserPopupMenuData : public TItemData {
public:
    static constexpr OSType kType = 'menu';
    using pointer = ItemDataPointer<BrowserPopupMenuData>;

    explicit BrowserPopupMenuData(MenuRef inMenu = nullptr, MenuItemIndex inItem = 0);
    ~BrowserPopupMenuData();

    MenuRef _MenuRef() const { return menu; }
    /// Takes the new menu before giving the old one back.
    void _MenuRef(MenuRef inMenu);
    MenuItemIndex _MenuItemIndex() const { return item; }
    void _MenuItemIndex(MenuItemIndex inItem) { item = inItem; }

private:
    void Retain();

    MenuRef menu;
    MenuItemIndex item;
};

/// The answer to whether a property of an item may be edited, and the property asked about.
class BrowserItemIsEditableData : public TItemData {
public:
    static constexpr OSType kType = 'edit';
    using pointer = ItemDataPointer<BrowserItemIsEditableData>;

    explicit BrowserItemIsEditableData(Boolean inAnswer = false, BrowserPropertyID inProperty = 0);

    Boolean _Boolean() const { return answer; }
    void _Boolean(Boolean inAnswer) { answer = inAnswer; }
    BrowserPropertyID _BrowserPropertyID() const { return property; }
    void _BrowserPropertyID(BrowserPropertyID inProperty) { property = inProperty; }

private:
    Boolean answer;
    BrowserPropertyID property;
};

/// Retains an object that is not null, and returns it.
KyTypeRef AcquireKyTypeRef(KyTypeRef inObject);
/// Releases an object; -50 for null.
OSStatus ReleaseKyTypeRef(KyTypeRef inObject);
