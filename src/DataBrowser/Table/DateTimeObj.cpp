// Date cells: the format that fits, the date's text in the user's formats, the words for today and yesterday, and
// the tables told when the user changes the date or time formats.
#include "DataBrowser/Table/DateTimeObj.h"

#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DateTime.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDate.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Plexa/ThemeText.h>

#include <array>
#include <map>

namespace {

constexpr LongDateTime kSampleDate = 2089238450; ///< 16 March 1970, 00:00:50: every field is two digits wide.
constexpr SInt64 kSecondsPerDay = 86400;

enum RelativeDate {
    kToday = 1,
    kYesterday = 2,
    kSeparator = 3,
    kNumDateRsrcs = 4
};

// Listed in RelativeDate order, which starts at 1: LoadRelString subtracts kToday, so kSeparator,
// 3, reads slot 2 here and in relString. A new word needs its place in both lists, ahead of
// kNumDateRsrcs.
const char* const kRelativeKeys[] = { "Today", "Yesterday", "Separator" };

/// Raised at every change of the user's date or time formats; formatters made before it are made again.
UInt32 sDateTimePrefSeed = 0;

/// The words, samples, widths and the start of today that every date cell of the process shares.
class DateTimeCache {
public:
    // Tries the formats in enum order and returns the first whose sample fits the width. With
    // thresholds of 240, 190 and 150, a width of 160 gets the third. When none fits the answer is
    // kShortDateOnly, so the caller has a format however narrow the cell.
    DateTimeFormat GetDateTimeFormat(const FontCache::FontStyle& inFontStyle, UInt16 inWidth);
    // Appends to ioString, which should arrive empty. The format shapes the date and decides
    // whether a time follows it; text with only the time is the same in every format.
    void BuildDateTimeString(
        const LongDateTime& inDate, DateTimeFormat inFormat, UInt32 inOptions, KyMutableStringRef ioString);

private:
    /// Appends the word for today or yesterday when the date falls on one of them.
    bool GetRelativeDate(const LongDateTime& inDate, KyMutableStringRef ioString);
    void UpdateRelStrings();
    bool LoadRelString(RelativeDate inDate, KyMutableStringRef ioString);
    SInt64 Today() const { return todayStartInSeconds; }
    SInt64 Tomorrow() const { return Today() + kSecondsPerDay; }
    SInt64 Yesterday() const { return Today() - kSecondsPerDay; }

    /// Full signed seconds since 1904, so that dates far from now compare as they are.
    SInt64 todayStartInSeconds = 0;
    FontCache::FontStyle fontStyle { nullptr, true };
    // Widths of the samples as measured in fontStyle, with 0 for one not measured yet. Only one
    // font's widths are held, so cells that alternate between two fonts measure again at each
    // switch.
    std::array<SInt16, kNumDateFormats> widthThreshold {};
    std::array<KyStringRef, kNumDateRsrcs - 1> relString {};
    std::array<KyStringRef, kNumDateFormats> longDateStr {};
};

DateTimeCache& Cache()
{
    static auto* const cache = new DateTimeCache;
    return *cache;
}

// Justification is left out, unlike in FontStyle's own comparison, because it moves text without
// changing its width.
bool SameMeasure(const FontCache::FontStyle& inOne, const FontCache::FontStyle& inOther)
{
    return inOne.Font() == inOther.Font() && inOne.Size() == inOther.Size() && inOne.State() == inOther.State()
        && inOne.Style() == inOther.Style();
}

// Formatters

struct Formatters {
    // The value of sDateTimePrefSeed that the slots were made under. Date and time formatters are
    // held in separate sets, and each set is renewed at its own next use after a change.
    UInt32 lastSeed = 0;
    std::map<UInt32, KyDateFormatterRef> slots;
};

void ReleaseAndClear(Formatters& ioFormatters)
{
    for (auto& [key, formatter] : ioFormatters.slots) {
        PX_CHECK_AS(formatter != nullptr, "inFormatter != NULL");
        if (formatter != nullptr)
            KyRelease(formatter);
    }
    ioFormatters.slots.clear();
}

void DateTimePrefChangedObserver(KyNotificationCenterRef, void*, KyStringRef, const void*, KyDictionaryRef);

void RegisterForDateTimePrefChangeNotificationsAsNecessary()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KyNotificationCenterRef center = KyNotificationCenterGetDistributedCenter();
    KyNotificationCenterAddObserver(center, KYSTR("orvel.plexa.databrowser.dateprefchangedobserver"),
        &DateTimePrefChangedObserver, KYSTR("OrvelDatePreferencesChangedNotification"), nullptr,
        kKyNotificationSuspensionBehaviorCoalesce);
    KyNotificationCenterAddObserver(center, KYSTR("orvel.plexa.databrowser.timeprefchangedobserver"),
        &DateTimePrefChangedObserver, KYSTR("OrvelTimePreferencesChangedNotification"), nullptr,
        kKyNotificationSuspensionBehaviorCoalesce);
}

/// The formatter kept under a key for a date style and a time style; the slot keeps it.
KyDateFormatterRef FormatterFor(
    Formatters& ioFormatters, UInt32 inKey, KyDateFormatterStyle inDateStyle, KyDateFormatterStyle inTimeStyle)
{
    RegisterForDateTimePrefChangeNotificationsAsNecessary();
    // With the seed at 2 and lastSeed at 0, the slots are emptied once and lastSeed becomes 2, so
    // later requests reuse the new formatters. Emptying releases the old ones, so a caller must
    // use a formatter at once and not hold it across a change.
    if (sDateTimePrefSeed > ioFormatters.lastSeed) {
        ReleaseAndClear(ioFormatters);
        ioFormatters.lastSeed = sDateTimePrefSeed;
    }
    KyDateFormatterRef& slot = ioFormatters.slots[inKey];
    if (slot == nullptr) {
        const auto locale = Adopted(KyLocaleCopyCurrent());
        slot = KyDateFormatterCreate(nullptr, locale, inDateStyle, inTimeStyle);
    }
    // Copied out of the slot because erasing the entry below destroys what the reference names.
    const KyDateFormatterRef formatter = slot;
    // A formatter that could not be made is asked for again next time; the slots hold only formatters.
    if (!PX_CHECK_AS(formatter != nullptr, "*formatterPtr != NULL"))
        ioFormatters.slots.erase(inKey);
    return formatter;
}

KyDateFormatterRef GetDateFormatterForDateTimeFormat(DateTimeFormat inFormat)
{
    static auto* const formatters = new Formatters;
    switch (inFormat) {
    case kFullDateTime: return FormatterFor(*formatters, inFormat, kKyDateFormatterFullStyle, kKyDateFormatterNoStyle);
    case kLongDateTime: return FormatterFor(*formatters, inFormat, kKyDateFormatterLongStyle, kKyDateFormatterNoStyle);
    case kMediumDateTime:
        return FormatterFor(*formatters, inFormat, kKyDateFormatterMediumStyle, kKyDateFormatterNoStyle);
    // kShortDateOnly comes here too and uses kShortDateTime's key, so the two share one formatter;
    // they differ in the time that BuildDateTimeString adds.
    default: return FormatterFor(*formatters, kShortDateTime, kKyDateFormatterShortStyle, kKyDateFormatterNoStyle);
    }
}

KyDateFormatterRef GetTimeFormatterForTimeStyle(bool inWantsSeconds)
{
    static auto* const formatters = new Formatters;
    return FormatterFor(*formatters, inWantsSeconds, kKyDateFormatterNoStyle,
        inWantsSeconds ? kKyDateFormatterMediumStyle : kKyDateFormatterShortStyle);
}

void AppendFormatted(KyMutableStringRef ioString, KyDateFormatterRef inFormatter, KyAbsoluteTime inTime)
{
    if (const auto text = Adopted(KyDateFormatterCreateStringWithAbsoluteTime(nullptr, inFormatter, inTime)))
        KyStringAppend(ioString, text);
}

// Change handlers

std::map<void*, void (*)(void*)>& Handlers()
{
    static auto* const handlers = new std::map<void*, void (*)(void*)>;
    return *handlers;
}

void DateTimePrefChangedObserver(KyNotificationCenterRef, void*, KyStringRef, const void*, KyDictionaryRef)
{
    // The preferences are synchronized and the seed raised before any handler runs, so a handler
    // that rebuilds its text at once gets new formatters.
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    ++sDateTimePrefSeed;
    // A handler may register or unregister others, so it is called from a copy.
    const auto handlers = Handlers();
    for (const auto& [object, proc] : handlers)
        proc(object);
}

// The cache

DateTimeFormat DateTimeCache::GetDateTimeFormat(const FontCache::FontStyle& inFontStyle, UInt16 inWidth)
{
    if (!SameMeasure(inFontStyle, fontStyle)) {
        fontStyle = inFontStyle;
        widthThreshold.fill(0);
    }
    // Holds for the whole loop: when the theme font is the port's own, the widths are measured in
    // whatever the port has.
    const SaveFontStateAsNeeded font(fontStyle);
    for (UInt32 index = kFullDateTime; index < kNumDateFormats; ++index) {
        const auto format = static_cast<DateTimeFormat>(index);
        if (longDateStr[index] == nullptr) {
            const auto sample = Adopted(KyStringCreateMutable(nullptr, 0));
            BuildDateTimeString(kSampleDate, format, 0, sample);
            longDateStr[index] = KyStringCreateCopy(nullptr, sample);
        }
        if (widthThreshold[index] == 0)
            PX_VERIFY(GetThemeTextLength(
                longDateStr[index], fontStyle.ThemeFont(), fontStyle.State(), &widthThreshold[index]));
        // The cast undoes the caller's conversion to UInt16: a rectangle whose right edge is 5
        // before its left arrives as 65531 and compares as -5, so no positive threshold accepts
        // it.
        if (SInt16(inWidth) >= widthThreshold[index])
            return format;
    }
    return kShortDateOnly;
}

void DateTimeCache::BuildDateTimeString(
    const LongDateTime& inDate, DateTimeFormat inFormat, UInt32 inOptions, KyMutableStringRef ioString)
{
    PX_REQUIRE_AS(ioString != nullptr, "dtString != NULL", nullptr);
    PX_CHECK_AS(KyStringGetLength(ioString) == 0, "KyStringGetLength(dtString) == 0");
    KyAbsoluteTime time = 0;
    PX_VERIFY(UCConvertLongDateTimeToKyAbsoluteTime(inDate, &time));
    const bool timeOnly = (inOptions & kDateTimeTimeOnly) != 0;
    if (!timeOnly) {
        // A word that can't be loaded counts as no relative date, and the formatted date takes its
        // place.
        if ((inOptions & kDateTimeRelative) == 0 || !GetRelativeDate(inDate, ioString))
            AppendFormatted(ioString, GetDateFormatterForDateTimeFormat(inFormat), time);
    }
    if ((inOptions & kDateTimeDateOnly) != 0 || (inFormat == kShortDateOnly && !timeOnly))
        return;
    if (!timeOnly && !LoadRelString(kSeparator, ioString))
        KyStringAppend(ioString, KYSTR(", "));
    AppendFormatted(ioString, GetTimeFormatterForTimeStyle((inOptions & kDateTimeSecondsToo) != 0), time);
}

void DateTimeCache::UpdateRelStrings()
{
    LongDateTime now = 0;
    GetLongDateTime(&now);
    // A clock set back before today's start needs the day found again as much as one past tomorrow.
    if (now >= Today() && now <= Tomorrow())
        return;
    LongDateRec date {};
    LongSecondsToDate(&now, &date);
    // Leaves the first second of the same day: for 15:30:10 the start lies 55810 seconds back.
    date.hour = date.minute = date.second = 0;
    LongDateTime start = 0;
    LongDateToSeconds(&date, &start);
    todayStartInSeconds = start;
}

bool DateTimeCache::GetRelativeDate(const LongDateTime& inDate, KyMutableStringRef ioString)
{
    // Comes first because today's start is 0 until this has run and goes stale as days pass. With
    // today starting at T, the dates T - 1 and T - 86400 are yesterday, while T - 86401 and T +
    // 86400 get no word.
    UpdateRelStrings();
    if (inDate >= Tomorrow())
        return false;
    if (inDate >= Today())
        return LoadRelString(kToday, ioString);
    if (inDate < Yesterday())
        return false;
    return LoadRelString(kYesterday, ioString);
}

bool DateTimeCache::LoadRelString(RelativeDate inDate, KyMutableStringRef ioString)
{
    PX_REQUIRE_AS(inDate >= kToday && inDate < kNumDateRsrcs, "false", "Invalid RelativeDate value", false);
    KyStringRef& word = relString[inDate - kToday];
    // Loaded at first use and kept from then on; a failed load leaves null and is tried again at
    // the next call.
    if (word == nullptr) {
        const auto key =
            Adopted(KyStringCreateWithCString(nullptr, kRelativeKeys[inDate - kToday], kKyStringEncodingASCII));
        word = KyBundleCopyLocalizedString(PlexkitGetBundle(), key, nullptr, KYSTR("BrowserControl"));
    }
    if (word == nullptr)
        return false;
    KyStringAppend(ioString, word);
    return true;
}

} // namespace

// Date objects

DateTimeObj::DateTimeObj(UInt32 inOptions)
    : TextObj(0)
    , dateTimeOptions(inOptions)
{
}

bool DateTimeObj::AcceptDataIfNewerThanCache(
    const Rect& inBounds, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    const auto width = static_cast<UInt16>(inBounds.right - inBounds.left);
    if (OriginalString() != nullptr) {
        bool formatChanged = false;
        if (!data._NoValue()) {
            PX_CHECK_AS((Font().Style() & kCondenseFace) == 0, "_IsFlagOff(Font().Style(), condense)");
            // A date shown shorter than its sample's format may fit that format at another width.
            formatChanged =
                DateTimeStringFormat(Font(), width) != sampleFormat || (format != sampleFormat && width != layoutWidth);
        }
        // The text can stay as it is, so the cheaper path gets the first try. Only when that asks
        // for a new layout does control go on to rebuild the text below.
        if (!formatChanged) {
            bool modified = false;
            bool needsRelayout = false;
            AcceptDataIfNewerThanCacheSimple(inBounds, inAlignment, inTimeStamp, modified, needsRelayout);
            if (!needsRelayout)
                return modified;
        }
    }
    // With the stamp at 0, CachedDataIsOlderThan is true for whatever inTimeStamp is passed on
    // below, even 0.
    MarkCachedDataInvalid();
    OriginalString(nullptr);
    TextData()._KyStringRef(nullptr);
    const auto text = Adopted(KyStringCreateMutable(nullptr, 0));
    // A date of 0 is shown as dashes, the same as no value.
    if (!data._NoValue() && data._LongDateTime() != 0)
        BuildFittingText(width, text);
    else
        KyStringAppend(text, KYSTR("----"));
    TextData()._KyStringRef(text);
    TextObj::AcceptDataIfNewerThanCache(inBounds, inAlignment, inExtraInfo, inTimeStamp);
    // True whatever TextObj answered, since the text itself was replaced.
    return true;
}

// Suppose the width is 160 and the chosen sample takes 150, but this date takes 170 in that
// format: the next format is tried, and sampleFormat keeps the first choice. The difference
// between the two, with layoutWidth, makes AcceptDataIfNewerThanCache rebuild when the width
// becomes 175, where the longer form fits.
void DateTimeObj::BuildFittingText(UInt16 inWidth, KyMutableStringRef ioText)
{
    sampleFormat = BuildDateTimeString(data._LongDateTime(), Font(), inWidth, dateTimeOptions, ioText);
    format = sampleFormat;
    layoutWidth = inWidth;
    // The samples are one date; another (a longer month or weekday) can be wider in the same format, and is shown in
    // the next shorter format that holds it rather than cut. The shortest is cut when it must be.
    Font().ReparseFont();
    const SaveFontStateAsNeeded font(Font());
    while (format < kShortDateOnly && MeasureString(ioText, Font()).h > SInt16(inWidth)) {
        format = static_cast<DateTimeFormat>(format + 1);
        // The builder appends, so the longer text has to be emptied out before the shorter one is
        // made.
        KyStringReplaceAll(ioText, KYSTR(""));
        Cache().BuildDateTimeString(data._LongDateTime(), format, dateTimeOptions, ioText);
    }
}

DateTimeFormat DateTimeStringFormat(const FontCache::FontStyle& inFontStyle, UInt16 inWidth)
{
    return Cache().GetDateTimeFormat(inFontStyle, inWidth);
}

DateTimeFormat BuildDateTimeString(const LongDateTime& inDate, const FontCache::FontStyle& inFontStyle, UInt16 inWidth,
    UInt32 inOptions, KyMutableStringRef ioString)
{
    // The choice rests on the sample's width, so this date's own text can still be wider than
    // inWidth; BuildFittingText measures it afterwards.
    const DateTimeFormat format = DateTimeStringFormat(inFontStyle, inWidth);
    Cache().BuildDateTimeString(inDate, format, inOptions, ioString);
    return format;
}

void RegisterDateTimeChangeHandler(void* inObject, void (*inProc)(void*))
{
    PX_CHECK_AS(!Handlers().contains(inObject), "not KyDictionaryContainsKey( dict, inObject )");
    // Keyed by object, so an object has one handler, and registering it again replaces the earlier
    // one. The map keeps the bare pointer and passes it to the handler at each change, so an
    // object must unregister before it goes away.
    Handlers()[inObject] = inProc;
}

void UnregisterDateTimeChangeHandler(void* inObject)
{
    PX_CHECK_AS(Handlers().contains(inObject), "KyDictionaryContainsKey( dict, inObject )");
    Handlers().erase(inObject);
}
