// The user's choices for the appearance, and the preferences that keep them.

#include "Appearance/Settings/AppearanceRuntime.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeAnimationTimeout.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Plexa/Private/WindowObjectPrivate.h>

#include <cstring>

namespace {

// Holds the process's style choices and gives access to the appearance's settings and stored
// preferences. The style getters and the internal setters share StoreStyle, which checks the range
// in both directions. The arrow style alone is read here from the user's preferences, by
// SetScrollBarVariantFromPrefs, on the first get and again when AppearanceToolboxListener hears of
// a change. GetTheme gathers the current choices into a collection. The preference calls turn a
// kind into a name through NameOfKind and pass the work to the toolbox's preference store.
ThemeScrollBarThumbStyle gScrollBarThumbStyle = kThemeScrollBarThumbProportional;
ThemeScrollBarArrowStyle gScrollBarArrowStyle = kThemeScrollBarArrowsDoubleMax;
ThemeCheckBoxStyle gCheckBoxStyle = kThemeCheckBoxCheckMark;

// Serves setters, where outSetting is one of the globals, and getters, where it is the caller's
// pointer and may be null. Styles are unsigned, so the upper limit is the only one to test. On
// paramErr nothing is written.
OSStatus StoreStyle(UInt16 inStyle, UInt16 inLast, UInt16* outSetting)
{
    if (inStyle > inLast || outSetting == nullptr)
        return paramErr;
    *outSetting = inStyle;
    return noErr;
}

// Answers null for an unknown kind, which the callers turn into paramErr before they reach the
// store.
const char* NameOfKind(AppearancePrefKind inKind)
{
    switch (inKind) {
    case kAppearancePrefsGeneral: return "Appearance";
    case kAppearancePrefsZinnetEngine: return "Zinnet Engine";
    case kAppearancePrefsDataEngine: return "Data Engine";
    }
    return nullptr;
}

// The span points into a relocatable block, so it must be read before anything can move memory. A
// missing resource gives an empty span.
ByteSpan BytesOfResource(Handle inResource)
{
    return inResource != nullptr ? ByteSpan(reinterpret_cast<const UInt8*>(*inResource), GetHandleSize(inResource))
                                 : ByteSpan();
}

AppearanceGlobals Localize()
{
    constexpr ResType kTypeLocalization = 'iflg';
    constexpr ResID kLocalizationID = -20233;
    constexpr size_t kLocalizationSize = 16;
    const ByteSpan resource = BytesOfResource(GetResource(kTypeLocalization, kLocalizationID));
    BigEndianReader reader(resource);
    AppearanceGlobals globals {};
    // A resource of another size, or one whose first word is not 0, leaves all the globals zero.
    // The size is tested first, so nothing is read from a missing resource.
    if (resource.size() != kLocalizationSize || reader.Read<UInt16>() != 0)
        return globals;
    // The 16 bytes are a word that must be 0, 2 bytes skipped, 4 of flags, 1 of style, 1 skipped
    // and three glyphs of 2 bytes each.
    reader.Skip(sizeof(UInt16));
    globals.localizeFlags = reader.Read<UInt32>();
    globals.emphasisStyle = reader.Read<UInt8>();
    reader.Skip(sizeof(UInt8));
    for (UInt16* glyph : { &globals.subControlGlyph, &globals.subOptionGlyph, &globals.subShiftGlyph })
        *glyph = reader.Read<UInt16>();
    return globals;
}

}

AppearanceGlobals* GetAppearanceGlobals()
{
    // Made on the first call and shared from then on; callers write to it through the pointer, as
    // RecordAnimationTimeout does.
    static AppearanceGlobals sGlobals = Localize();
    return &sGlobals;
}

OSStatus RecordAnimationTimeout()
{
    // Recorded at 100.0, the timeout becomes 101.0, and HasAnimationTimedOut answers true once the
    // clock has passed 101.0.
    GetAppearanceGlobals()->animTimeout = KyAbsoluteTimeGetCurrent() + 1;
    return noErr;
}

bool HasAnimationTimedOut()
{
    constexpr KyAbsoluteTime kNoTimeout = -1;
    const KyAbsoluteTime timeout = GetAppearanceGlobals()->animTimeout;
    // A timeout of -1 means that the animation does not time out. The field starts as 0, so until
    // a timeout is recorded the answer is true for any clock value above 0.
    return timeout != kNoTimeout && KyAbsoluteTimeGetCurrent() > timeout;
}

OSStatus SetThemeScrollBarThumbStyleInternal(ThemeScrollBarThumbStyle inStyle)
{
    return StoreStyle(inStyle, kThemeScrollBarThumbProportional, &gScrollBarThumbStyle);
}

OSStatus SetThemeScrollBarArrowStyleInternal(ThemeScrollBarArrowStyle inStyle)
{
    return StoreStyle(inStyle, kThemeScrollBarArrowsDoubleMin, &gScrollBarArrowStyle);
}

OSStatus SetThemeCheckBoxStyleInternal(ThemeCheckBoxStyle inStyle)
{
    return StoreStyle(inStyle, kThemeCheckBoxCheckMark, &gCheckBoxStyle);
}

OSStatus GetThemeScrollBarThumbStyle(ThemeScrollBarThumbStyle* outStyle)
try {
    return StoreStyle(gScrollBarThumbStyle, kThemeScrollBarThumbProportional, outStyle);
}
PX_CATCH(memFullErr)

OSStatus GetThemeScrollBarArrowStyle(ThemeScrollBarArrowStyle* outStyle)
try {
    // The static's initializer reads the preference once, on the first call. Its value is not
    // used; what counts is that gScrollBarArrowStyle is set before the next line reads it.
    [[maybe_unused]] static const auto sFirstStyle = SetScrollBarVariantFromPrefs();
    return StoreStyle(gScrollBarArrowStyle, kThemeScrollBarArrowsDoubleMin, outStyle);
}
PX_CATCH(memFullErr)

OSStatus GetThemeCheckBoxStyle(ThemeCheckBoxStyle* outStyle)
try {
    return StoreStyle(gCheckBoxStyle, kThemeCheckBoxCheckMark, outStyle);
}
PX_CATCH(memFullErr)

ThemeScrollBarArrowStyle SetScrollBarVariantFromPrefs()
{
    // Registered before the preference is read, so that a change made between the two is still
    // heard.
    RegisterSystemToolboxListener(AppearanceToolboxListener, kToolboxMessageScrollBarVariantChanged, nullptr);
    const auto value = AdoptedAs<KyStringRef>(KyPreferencesCopyValue(KYSTR("OrvelScrollBarVariant"),
        kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    if (value == nullptr)
        return kThemeScrollBarArrowsDoubleMax;

    constexpr std::pair<std::string_view, ThemeScrollBarArrowStyle> kStyles[] = {
        { "DoubleMin", kThemeScrollBarArrowsDoubleMin },
        { "DoubleBoth", kThemeScrollBarArrowsDoubleBoth },
        { "Single", kThemeScrollBarArrowsSingle },
    };
    // Set before the search, so a name that is not in the table, "DoubleMax" among them, ends as
    // kThemeScrollBarArrowsDoubleMax.
    gScrollBarArrowStyle = kThemeScrollBarArrowsDoubleMax;
    for (const auto& [name, style] : kStyles) {
        if (ToStdString(value) == name)
            gScrollBarArrowStyle = style;
    }
    return gScrollBarArrowStyle;
}

OSStatus GetTheme(Collection ioCollection)
try {
    EmptyCollection(ioCollection);
    const auto addBytes = [=](CollectionTag inTag, const void* inData, size_t inSize) {
        // An item that cannot be added is reported and left out, and the rest still follow.
        PX_VERIFY(AddCollectionItem(ioCollection, inTag, 0, static_cast<SInt32>(inSize), inData));
    };
    const auto add = [&](CollectionTag inTag, const auto& inValue) { addBytes(inTag, &inValue, sizeof(inValue)); };

    Str255 name {}, variant {};
    GetAppearance(name, variant);
    // The length byte is counted too, so a name of 8 letters takes 9 bytes. The variant is left
    // out when it is empty.
    addBytes(kThemeNameTag, name, name[0] + 1u);
    if (variant[0] != 0)
        addBytes(kThemeVariantNameTag, variant, variant[0] + 1u);

    RGBColor color {};
    LMGetHiliteRGB(&color);
    add(kThemeHighlightColorTag, color);
    ThemeScrollBarArrowStyle arrows {};
    // Goes through the getter, not the global, because the getter reads the preference on its
    // first use.
    GetThemeScrollBarArrowStyle(&arrows);
    add(kThemeScrollBarArrowStyleTag, arrows);
    add(kThemeScrollBarThumbStyleTag, gScrollBarThumbStyle);
    add(kThemeDoubleClickCollapsesTag, Boolean { GetWindowDoubleClickAction() == kWindowDoubleClickActionMinimize });
    GetThemeBrushAsColor(kThemeBrushFocusHighlight, kThemeDrawingDepth, true, &color);
    add(kThemeTintTag, color);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetAppearance(Str255 outTheme, Str255 outVariant)
try {
    // Either output may be null, but not both.
    if (outTheme == nullptr && outVariant == nullptr)
        return paramErr;
    TTheme::GetCurrent()->GetNameAndVariant(outTheme, outVariant);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetAppearance(ConstStr255Param, ConstStr255Param, Boolean)
{
    // The arguments are not looked at and nothing changes; the same holds for the three style
    // setters below. Within the toolbox, the styles are set through the Internal calls.
    return unimpErr;
}

OSStatus SetThemeScrollBarThumbStyle(ThemeScrollBarThumbStyle, Boolean)
{
    return unimpErr;
}

OSStatus SetThemeScrollBarArrowStyle(ThemeScrollBarArrowStyle, Boolean)
{
    return unimpErr;
}

OSStatus SetThemeCheckBoxStyle(ThemeCheckBoxStyle, Boolean)
{
    return unimpErr;
}

ThemeMenuBarShape GetThemeMenuBarShape()
try {
    return DataEngine::GetMenuBarShape();
}
PX_CATCH(ThemeMenuBarShape {})

SInt16 GetThemeMinimumDepth()
try {
    return static_cast<SInt16>(TTheme::GetCurrent()->GetMinimumDepth());
}
PX_CATCH(SInt16 {})

SInt16 GetThemeRecommendedDepth()
try {
    return static_cast<SInt16>(TTheme::GetCurrent()->GetRecommendedDepth());
}
PX_CATCH(SInt16 {})

Boolean CanThemeDrawOnAllMonitors()
{
    return true;
}

OSStatus GetThemeAccentColors(CTabHandle* outColors)
try {
    // The error is the normal answer for a valid pointer, and outColors is not written.
    return outColors != nullptr ? OSStatus(themeHasNoAccentsErr) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus PlayThemeSound(ThemeSoundKind)
{
    return noErr;
}

OSStatus GetAppearancePrefString(AppearancePrefKind inKind, char* outName)
try {
    const char* name = NameOfKind(inKind);
    if (name == nullptr || outName == nullptr)
        return paramErr;
    // No length is passed, so the caller's buffer must hold the longest name and its terminator:
    // "Zinnet Engine" needs 14 bytes.
    std::strcpy(outName, name);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetAppearancePref(AppearancePrefKind inKind, OSType inTag, SInt32 inID, SInt32* ioSize, void* outData)
try {
    const char* name = NameOfKind(inKind);
    if (name == nullptr)
        return paramErr;
    // Without a size there is no buffer to trust: the store refuses data, and answers whether the value exists.
    UInt32 size = ioSize != nullptr ? static_cast<UInt32>(std::max(*ioSize, 0)) : 0;
    // The size was raised to at least 0 before its cast, since -5 would turn into 4294967291. An
    // error returns from here and leaves the caller's size as it was.
    PX_PROPAGATE(
        TBGetToolboxPreference(kKyPreferencesAnyHost, name, inTag, inID, ioSize != nullptr ? &size : nullptr, outData));
    StoreIfWanted(ioSize, static_cast<SInt32>(size));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetAppearancePref(AppearancePrefKind inKind, OSType inTag, SInt32 inID, SInt32 inSize, const void* inData)
try {
    const char* name = NameOfKind(inKind);
    // A negative size is refused because the cast below would make 4294967295 of -1.
    if (name == nullptr || inSize < 0)
        return paramErr;
    return TBSetToolboxPreference(kKyPreferencesAnyHost, name, inTag, inID, static_cast<UInt32>(inSize), inData);
}
PX_CATCH(memFullErr)

OSStatus GetAppearancePrefHandle(AppearancePrefKind inKind, OSType inTag, SInt32 inID, Handle ioData)
try {
    const char* name = NameOfKind(inKind);
    // A handle knows its own size, so these two calls need no size argument.
    return name != nullptr ? TBGetToolboxPrefHandle(kKyPreferencesAnyHost, name, inTag, inID, ioData) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus SetAppearancePrefHandle(AppearancePrefKind inKind, OSType inTag, SInt32 inID, Handle inData)
try {
    const char* name = NameOfKind(inKind);
    return name != nullptr ? TBSetToolboxPrefHandle(kKyPreferencesAnyHost, name, inTag, inID, inData) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus GetAppearanceString(SInt16 inID, Str255 outString)
try {
    constexpr ResType kTypeString = 'STR ';
    PX_REQUIRE(outString != nullptr, "GetAppearanceString_BadParam", paramErr);
    // Emptied first, so that a missing resource leaves an empty string and not whatever the buffer
    // held.
    outString[0] = 0;
    const Handle resource = GetResource(kTypeString, inID);
    // GetResource can answer null while ResError is noErr; resNotFound keeps that from looking
    // like success.
    if (resource == nullptr)
        return ResError() != noErr ? ResError() : OSStatus(resNotFound);
    BigEndianReader(BytesOfResource(resource)).ReadCountedString(outString);
    return noErr;
}
PX_CATCH(memFullErr)
