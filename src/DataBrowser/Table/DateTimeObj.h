// The content object of date cells: the client's date as text, in the widest of five formats that fits the cell,
// with the user's date and time formats, and the registry of tables that drop their dates when those change.
#pragma once

#include "DataBrowser/Table/TextObj.h"

/// From the widest to the narrowest.
enum DateTimeFormat : UInt32 {
    kFullDateTime = 0,
    kLongDateTime = 1,
    kMediumDateTime = 2,
    kShortDateTime = 3,
    kShortDateOnly = 4,
    kNumDateFormats = 5,
};

/// The column's options for dates, its option byte.
enum : UInt32 {
    kDateTimeRelative = 0x1,
    kDateTimeDateOnly = 0x2,
    kDateTimeTimeOnly = 0x4,
    kDateTimeSecondsToo = 0x8,
};

class DateTimeObj : public TextObj {
public:
    explicit DateTimeObj(UInt32 inOptions);

    using TextObj::AcceptDataIfNewerThanCache;
    bool AcceptDataIfNewerThanCache(const Rect& inBounds, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    const TItemData& Data() const override { return data; }
    BrowserDateTimeData& DateData() { return data; }
    DateTimeFormat Format() const { return format; }

private:
    /// Appends the date in the format of the samples, or in a shorter one when its own text is wider than the width.
    void BuildFittingText(UInt16 inWidth, KyMutableStringRef ioText);

    DateTimeFormat format = kNumDateFormats;
    /// The format that the samples chose for the width laid out; a date wider than its sample is shown shorter.
    DateTimeFormat sampleFormat = kNumDateFormats;
    UInt16 layoutWidth = 0;
    UInt32 dateTimeOptions;
    BrowserDateTimeData data;
};

/// The format for a cell of that width in that font.
DateTimeFormat DateTimeStringFormat(const FontCache::FontStyle& inFontStyle, UInt16 inWidth);
/// Appends the date's text in the format for the width to an empty string, and answers the format.
DateTimeFormat BuildDateTimeString(const LongDateTime& inDate, const FontCache::FontStyle& inFontStyle, UInt16 inWidth,
    UInt32 inOptions, KyMutableStringRef ioString);
/// Handlers are called, with their object, when the user changes the date or time formats.
void RegisterDateTimeChangeHandler(void* inObject, void (*inProc)(void*));
void UnregisterDateTimeChangeHandler(void* inObject);
