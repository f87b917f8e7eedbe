// The tabs view's entries, creation, data and archive, and the geometry, hits, focus and keys of its tabs.

#include "Controls/Definitions/Containers/PxTabbedView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Support/CallGuard.h"

#include <Platform/Collections.h>
#include <Plexa/International.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Windows.h>

#include <array>

namespace {

/// The theme hands out a shape even when it fails, so the shape is taken before the status is looked at.
template<typename ThemeCall>
OSStatus TakeThemeShape(ThemeCall inCall, Shape& outShape)
{
    // The shape starts as null, so a call that never writes it leaves an empty result.
    // Shape::Adopt takes over the reference that the theme hands out, so the caller of this helper
    // has nothing to release, whatever the status.
    PxShapeRef shape = nullptr;
    const OSStatus status = inCall(&shape);
    outShape = Shape::Adopt(shape);
    return status;
}

// The size, direction and count parameters use their own name as their type too. CreateTabsControl
// writes them so and Initialize reads them so; a change on one side alone would make a parameter
// look absent and its default be used.
constexpr EventParamName kEventParamTabSize = 'ctsz';
constexpr EventParamName kEventParamTabDirection = 'ctdr';
constexpr EventParamName kEventParamTabCount = 'ctct';
constexpr EventParamName kEventParamTabs = 'tabs';
// A collection item is found by tag and ID, and the ID is the tab's index counted from one. The
// name of the third tab is therefore the item 'tnam' with ID 3.
constexpr CollectionTag kTabContentItem = 'tcon';
constexpr CollectionTag kTabNameItem = 'tnam';
constexpr CollectionTag kTabEnabledItem = 'tena';
// Under this property a subview keeps the reference to its event handler, from SubviewAddedSelf
// until SubviewRemovedSelf looks it up again.
constexpr OSType kSubviewHandlerProperty = 'tbeh';

constexpr UInt32 kTabbedViewBehaviors = 0x010240C2;
/// The colours, the mode and the justification of a style are not the tabs'.
constexpr SInt16 kAllowedFontFlags = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask
    | kControlUseThemeFontIDMask | kControlAddFontSizeMask | kControlAddToMetaFontMask;
// A tab whose hilite holds this value is disabled, and 0 stands for an enabled one. Drawing, hits
// and the search for a focusable tab all compare with this constant.
constexpr SInt16 kDisabledHilite = kControlInactivePart;
/// Each tab is a part, so there are no more tabs than the largest part code.
constexpr SInt32 kMostTabs = INT16_MAX;
// The room that an icon adds to a tab's length, whatever the size of the icon itself.
// GetTotalTabsWidth and GetTabRect both add it.
constexpr SInt16 kIconSpace = 20;
constexpr SInt16 kAreaOutset = 4;
constexpr SInt16 kContentInset = 3;
constexpr ControlPartCode kLastHilitePart = 253;

/// The inset of east, west and north tabs from their edge, by size; the third belongs to the refused size.
constexpr std::array<SInt16, 4> kEdgeInsets { 5, 3, 0, 2 };

// These strings are part of the archive's format: Encode writes under them and
// InitializeFromArchive looks for them, so an archive written with one spelling cannot be read
// with another.
constexpr ArchiveKey<SInt16> kCountKey { "PxCount", PX_KEY_LABELS("PxTabbedView", "Count") };
constexpr ArchiveKey<SInt16> kDirectionKey { "PxDirection", PX_KEY_LABELS("PxTabbedView", "Direction") };
constexpr ArchiveKey<KyArrayRef> kEntriesKey { "PxEntries", PX_KEY_LABELS("PxTabbedView", "Entries") };
constexpr const char* kContentTypeKey = "PxContentType";
constexpr const char* kResIDKey = "PxResID";
constexpr const char* kHiliteKey = "PxHilite";
constexpr const char* kLabelKey = "PxLabel";

/// The text measuring state is one for all tabs views.
struct SharedFontState {
    // The port and the saved state are written when a Measuring begins and used when it ends, so
    // they serve one Measuring at a time. The last three fields outlive it: they remember the
    // port's font, to notice when sizes measured with it have gone stale.
    GrafPtr port = nullptr;
    FontState saved {};
    SInt16 lastFont = 0;
    SInt16 lastSize = 0;
    UInt8 lastStyle = 0;
};
SharedFontState gFontState;

SInt16 ValidDirection(SInt32 inDirection)
{
    // A range test is enough, because north is the lowest direction and west the highest, with the
    // others between. A value outside, as an event or an archive may hold, becomes north: 7 gives
    // north.
    return inDirection >= kControlTabDirectionNorth && inDirection <= kControlTabDirectionWest
        ? static_cast<SInt16>(inDirection)
        : SInt16 { kControlTabDirectionNorth };
}

ControlSize ValidTabSize(SInt32 inSize)
{
    // Small and mini pass, and everything else, the large size included, becomes normal.
    // GetTabRect uses the result as an index into kEdgeInsets, so it has to stay within that
    // array.
    return inSize == kControlSizeSmall || inSize == kControlSizeMini ? static_cast<ControlSize>(inSize)
                                                                     : ControlSize { kControlSizeNormal };
}

/// The version that a tab's information starts with: kDataSizeMismatchErr when the buffer is too short to hold one,
/// kDataVersionNotSupportedErr when it is neither zero nor one.
OSStatus ReadTabInfoVersion(Size inSize, const void* inBuffer, SInt16* outVersion)
{
    // Both layouts begin with the version, so this field alone tells which one the caller uses. It
    // is copied with memcpy because the buffer is the caller's and carries no promise of
    // alignment.
    if (inSize < static_cast<Size>(sizeof(SInt16)))
        return kDataSizeMismatchErr;
    std::memcpy(outVersion, inBuffer, sizeof(SInt16));
    return *outVersion == kControlTabInfoVersionZero || *outVersion == kControlTabInfoVersionOne
        ? noErr
        : kDataVersionNotSupportedErr;
}

SInt32 Metric(ThemeMetric inMetric)
{
    // The value starts at zero so that a failed query, which is only reported, does not return an
    // undefined number.
    SInt32 value = 0;
    PX_VERIFY(GetThemeMetric(inMetric, &value));
    return value;
}

/// Nothing when the item is missing, or of another size than its type, which is named for the report.
template<typename T>
std::optional<T> CollectionItem(Collection inCollection, CollectionTag inTag, SInt32 inID, const char* inTypeName)
{
    SInt32 size = 0;
    // The first call passes no buffer and learns only the size. The value is fetched once that
    // size has matched T, since the second call is told to copy as many bytes as the first
    // reported, and a larger item would run past the end of the value.
    if (inCollection == nullptr || GetCollectionItem(inCollection, inTag, inID, &size, nullptr) != noErr)
        return std::nullopt;
    if (!PX_CHECK_MESSAGE(size == sizeof(T), "itemSize == sizeof( type )", inTypeName))
        return std::nullopt;
    T value {};
    GetCollectionItem(inCollection, inTag, inID, &size, &value);
    return value;
}

/// The keys of an archived entry, made once for all the entries. A key that memory was too short to make is null.
struct EntryKeys {
    // Every archived tab is looked up with the same four strings, so one set serves the whole
    // loop. Made has to be asked first: a null key finds nothing, and that looks just like a value
    // left out on purpose.
    Ref<KyStringRef> type = MakeString(kContentTypeKey);
    Ref<KyStringRef> resID = MakeString(kResIDKey);
    Ref<KyStringRef> hilite = MakeString(kHiliteKey);
    Ref<KyStringRef> label = MakeString(kLabelKey);

    bool Made() const { return type != nullptr && resID != nullptr && hilite != nullptr && label != nullptr; }
};

/// Only an icon suite, an icon or an image is drawn, and only an icon suite is archived.
ControlButtonContentInfo DecodedContent(KyDictionaryRef inEntry, const EntryKeys& inKeys)
{
    const auto type = NumberValue<SInt16>(DictionaryValue<KyNumberRef>(inEntry, inKeys.type));
    const auto resID = NumberValue<SInt16>(DictionaryValue<KyNumberRef>(inEntry, inKeys.resID));
    // An archive that names another content type, or an icon suite without an ID, gives a tab with
    // empty content and no error.
    if (type != kControlContentIconSuiteRes || !resID)
        return {};
    return { kControlContentIconSuiteRes, { .resID = *resID } };
}

/// Whether the entry took the value under the key: memory may be too short for the key, the value or the room.
bool Stored(KyMutableDictionaryRef ioEntry, const char* inKey, KyTypeRef inValue)
{
    const Ref<KyStringRef> key = MakeString(inKey);
    return key != nullptr && inValue != nullptr && StoreValue(ioEntry, key, inValue) == noErr;
}

/// Null when memory is too short for the entry or for anything that it holds.
Ref<KyDictionaryRef> EncodedEntry(const ControlButtonContentInfo& inSpec, SInt16 inHilite, KyStringRef inName)
{
    const auto entry = MakeMutableDictionary();
    if (entry == nullptr)
        return {};
    // Plain values are left out: an icon ID of 0, a hilite of 0 and an empty name. An enabled tab
    // without icon or name thus gives an empty dictionary, which is a valid entry and differs from
    // the null returned on failure. Once one value cannot be stored, the rest are skipped.
    bool whole = true;
    if (inSpec.contentType == kControlContentIconSuiteRes && inSpec.u.resID != 0)
        whole = Stored(entry, kContentTypeKey, MakeNumber<SInt16>(kControlContentIconSuiteRes))
            && Stored(entry, kResIDKey, MakeNumber<SInt16>(inSpec.u.resID));
    if (whole && inHilite != 0)
        whole = Stored(entry, kHiliteKey, MakeNumber<SInt16>(inHilite));
    if (whole && !IsNullOrEmpty(inName))
        whole = Stored(entry, kLabelKey, inName);
    return whole ? Ref<KyDictionaryRef>(entry) : Ref<KyDictionaryRef> {};
}

}

PxTabbedView::PxTabbedView(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    // The look of a tab depends on both states, as DecodeTabInfo picks other styles for a disabled
    // or an inactive tab.
    ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    ActivateInterface(Interface::kSubviewAddRemove);
}

KyStringRef PxTabbedView::GetClassID()
{
    return RegisteredBuiltInClassID<PxTabbedView, PxView>(KYSTR("orvel.PxTabbedView"), "PxTabbedView");
}

UInt32 PxTabbedView::GetBehaviors()
{
    return PxFocusableView::GetBehaviors() | kTabbedViewBehaviors;
}

bool PxTabbedView::IsSizeAllowedSelf(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
}

void PxTabbedView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The inner scope closes this section before the base class prints its own.
        const PxDebugLog::Section section(ioLog, "PxTabbedView");
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
        ioLog.WriteProperty("Tab Direction", "%s", NameAt(fTabDirection, { "North", "South", "East", "West" }));
        ioLog.WriteProperty("Num Tabs", "%d", fNumTabs);
        DisplayDebugInfoForControlFontStyleRec(fStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxTabbedView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), nullptr);
    // A missing parameter is no error: the size falls back to normal, the count to no tabs, and
    // the direction keeps the value it has.
    const auto size = GetParam<UInt16>(inEvent, kEventParamTabSize, kEventParamTabSize).value_or(0);
    if (const auto direction = GetParam<UInt16>(inEvent, kEventParamTabDirection, kEventParamTabDirection))
        fTabDirection = ValidDirection(*direction);
    const auto count = GetParam<UInt16>(inEvent, kEventParamTabCount, kEventParamTabCount).value_or(0);
    const auto tabs = GetParamOrZero<Collection>(inEvent, kEventParamTabs);
    // The order matters. InitializeCommon sets the tab count back to zero, so the count is applied
    // after it, while the direction is not touched there and may be set before.
    PX_PROPAGATE(InitializeCommon(ValidTabSize(size)));
    PX_REQUIRE(SyncTabCount(count), "cantSyncTabCount", memFullErr);

    for (SInt32 tab = 1; tab <= fNumTabs; ++tab) {
        // Each of the three items may be absent on its own: the tab then has no content, has no
        // name, or is enabled. The name in the collection is a bare reference, and StoreTabEntry
        // makes the tab's own copy of it.
        const auto content =
            CollectionItem<ControlButtonContentInfo>(tabs, kTabContentItem, tab, "ControlButtonContentInfo");
        const auto name = CollectionItem<KyStringRef>(tabs, kTabNameItem, tab, "KyStringRef");
        const auto enabled = CollectionItem<Boolean>(tabs, kTabEnabledItem, tab, "Boolean");
        StoreTabEntry(static_cast<ControlPartCode>(tab), content.value_or(ControlButtonContentInfo {}),
            enabled.value_or(true) ? 0 : kDisabledHilite, name.value_or(nullptr));
    }
    // The entries are laid out once, after all are stored: laying out after each would be quadratic in the count.
    InvalidateSizeCaches();
    ReshapeStructure();
    return noErr;
}

OSStatus PxTabbedView::InitializeCommon(ControlSize inSize)
{
    SetArchivingIgnored(false);
    // The setters below pass through half-finished states, so drawing stays off until the function
    // returns. Range and value end at zero to match the empty row of tabs; SyncTabCount raises
    // them once the real count is known.
    const DrawingDisabled disabled(this);
    SetMinimum(0);
    SetMaximum(0);
    SetValue(0);
    SetSizeInternal(inSize);
    HandleTabSizing();
    fStyle.flags = 0;
    fTabInfo.clear();
    fNumTabs = 0;
    return noErr;
}

OSStatus PxTabbedView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // While this is set, ValueFieldChangedSelf returns at once, so the value changes made on the
    // way do not measure tabs that are not decoded yet. Each return below clears it first, or the
    // view would stay deaf to value changes.
    fTabbedViewIsInitializingFromArchive = true;
    const OSStatus base = PxView::InitializeFromArchive(inEvent, inArchive);
    if (base != noErr) {
        fTabbedViewIsInitializingFromArchive = false;
        return PX_VERIFY(base, "PxTabbedView_CantInitializePxView");
    }
    // The common set-up clears the value that the base decoded.
    const SInt32 decodedValue = GetValue();
    InitializeCommon(ValidTabSize(GetSizeInternal()));

    ArchiveReader reader(inArchive);
    SInt16 count = 0;
    reader.Get(kCountKey, count);
    if (!SyncTabCount(count)) {
        fTabbedViewIsInitializingFromArchive = false;
        return PX_VERIFY_AS(memFullErr, "SyncTabCount( numTabs )", "PxTabbedView_CantSyncTabCount");
    }
    // Encode writes no key for north, so the read starts from the field's present value, and that
    // value stands when the key is missing.
    SInt16 direction = fTabDirection;
    reader.Get(kDirectionKey, direction);
    fTabDirection = ValidDirection(direction);
    const Ref<KyArrayRef> entries = reader.Find(kEntriesKey);

    OSStatus status = reader.Status();
    // An entry read without its keys would come back as a plain enabled tab without a name.
    const EntryKeys keys;
    if (status == noErr && entries != nullptr && !keys.Made())
        status = PX_VERIFY_AS(kybaseUnknownErr, "key != NULL", "PxTabbedView_CantDecodeEntries");
    // The count, not the array, decides how many entries are wanted. With a count of 4 and an
    // array of 3, the fourth pass finds no dictionary and decoding fails, while elements beyond
    // the count are ignored. Without any array the tabs simply stay plain.
    for (KyIndex index = 0; status == noErr && entries != nullptr && index < fNumTabs; ++index) {
        const auto entry = index < KyArrayGetCount(entries)
            ? KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(entries, index))
            : nullptr;
        if (entry == nullptr) {
            status = PX_VERIFY_AS(kybaseUnknownErr, "entryDict != NULL", "PxTabbedView_CantGetEntryDictionary");
            break;
        }
        const auto hilite = NumberValue<SInt16>(DictionaryValue<KyNumberRef>(entry, keys.hilite));
        const KyStringRef label = DictionaryValue<KyStringRef>(entry, keys.label);
        StoreTabEntry(static_cast<ControlPartCode>(index + 1), DecodedContent(entry, keys), hilite.value_or(0),
            label != nullptr ? label : KYSTR(""));
    }
    InvalidateSizeCaches();
    ReshapeStructure();
    // Font style and subviews are read only if the entries came through, so the reader's own
    // status cannot cover up an earlier error.
    if (status == noErr) {
        GetFontStyle(reader, fStyle, "PxTabbedView_CantDecodeFontStyle");
        GetSubviews(reader, *this, "PxTabbedView_CantDecodeEmbeddedSubViews");
        status = reader.Status();
    }
    // The value waits until the tabs exist. With 5 tabs and a decoded value of 3, InitializeCommon
    // sets 0, SyncTabCount chooses 1, and this puts 3 back. A decoded value that names no tab is
    // dropped, and the choice of SyncTabCount stands.
    if (IsValidTabIndex(decodedValue))
        SetValue(decodedValue);
    fTabbedViewIsInitializingFromArchive = false;
    return status;
}

OSStatus PxTabbedView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxTabbedView_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Defaults are not written: a view without tabs, facing north, stores neither key. The reading
    // side has to assume these same defaults.
    writer.PutUnless(kCountKey, fNumTabs, 0).PutUnless(kDirectionKey, fTabDirection, kControlTabDirectionNorth);
    PX_PROPAGATE(writer.Status());
    if (fNumTabs != 0) {
        const auto entries = MakeMutableArray();
        PX_REQUIRE(entries != nullptr, "PxTabbedView_CantCreateEntriesArray", kybaseUnknownErr);
        // Entries carry no index; their place in the array says which tab they belong to. One that
        // cannot be encoded therefore fails the whole archive, since skipping it would hand each
        // later entry to the tab before.
        for (const TabEntry& entry : fTabInfo) {
            const Ref<KyDictionaryRef> encoded = EncodedEntry(entry.spec, entry.hilite, entry.name);
            PX_REQUIRE(encoded != nullptr && AppendValue(entries, encoded), "PxTabbedView_CantCreateEntryDictionary",
                kybaseUnknownErr);
        }
        writer.Put(kEntriesKey, static_cast<KyArrayRef>(entries.Get()));
    }
    PutFontStyle(writer, fStyle, "PxTabbedView_CantEncodeFontStyleData");
    PutSubviews(writer, *this, "PxTabbedView_CantEncodeEmbeddedSubViews");
    return writer.Status();
}

// Entries

void PxTabbedView::HandleTabSizing()
{
    const ControlSize size = GetSizeInternal();
    const SInt32 height =
        Metric(ForSize(size, kThemeMetricLargeTabHeight, kThemeMetricSmallTabHeight, kThemeMetricMiniTabHeight));
    // Normal and small tabs are one higher than the theme's metric, mini tabs are not: a metric of
    // 21 gives 22 at normal size and 21 at mini.
    fTabHeight = static_cast<SInt16>(size == kControlSizeMini ? height : height + 1);
    fTabCapWidth = static_cast<SInt16>(Metric(
        ForSize(size, kThemeMetricLargeTabCapsWidth, kThemeMetricSmallTabCapsWidth, kThemeMetricMiniTabCapsWidth)));
    // Height and cap width both enter the tab rectangles, so the old rectangles are dropped before
    // the structure is asked for again.
    InvalidateSizeCaches();
    ReshapeStructure();
}

void PxTabbedView::InvalidateSizeCaches()
{
    // Raising the generation makes all tab rectangles stale at once without visiting them: a
    // rectangle stamped 7 no longer counts when the generation is 8. The pane and the total width
    // have no stamp and are cleared by hand. This only forgets; callers that need the new shape
    // also call ReshapeStructure.
    ++fSizeGeneration;
    fTabPaneRectCache.reset();
    fTotalTabsWidthCache = 0;
}

bool PxTabbedView::SyncTabCount(SInt32 inMaximum)
{
    // The count is held in three places: the vector of entries, fNumTabs and the control's
    // maximum. The shortcut below is taken only if all three agree, because the maximum can be
    // changed from outside and the entries then have to follow it.
    const auto count = static_cast<UInt16>(std::clamp<SInt32>(inMaximum, 0, kMostTabs));
    if (count == fNumTabs && fTabInfo.size() == count && GetMaximum() == count)
        return true;
    // Entries and count are settled before the maximum is set, so that code called back from the
    // setters and measuring the tabs finds them in agreement. Shrinking drops the last entries
    // with their names and contents; growing adds plain ones.
    fTabInfo.resize(count);
    fNumTabs = count;
    SetMaximum(count);
    if (count >= 1) {
        // The maximum is already at least 1 here, so the minimum never passes it, and the value is
        // moved once the range allows it. Going from no tabs to 4 gives the range 1 to 4 with tab
        // 1 selected; a selection other than 0 is left alone here.
        SetMinimum(1);
        if (GetValue() == 0)
            SetValue(1);
    } else {
        SetMinimum(0);
        if (GetValue() > 0)
            SetValue(0);
    }
    InvalidateSizeCaches();
    return true;
}

void PxTabbedView::SyncWithMaximum()
{
    SyncTabCount(GetMaximum());
}

PxTabbedView::TabEntry* PxTabbedView::EntryOf(ControlPartCode inTab)
{
    // Part codes count from one and the vector from zero. The vector's own size is tested as well,
    // so the index stays inside it even if the count should differ. The pointer is good only until
    // SyncTabCount resizes the vector.
    return IsValidTabIndex(inTab) && static_cast<size_t>(inTab) <= fTabInfo.size() ? &fTabInfo[inTab - 1] : nullptr;
}

OSStatus PxTabbedView::SetTabEntry(
    ControlPartCode inTab, const ControlButtonContentInfo& inContent, SInt16 inHilite, KyStringRef inName)
{
    TabEntry* const entry = EntryOf(inTab);
    PX_REQUIRE_AS(entry != nullptr, "IsValidTabIndex( tabIndex )", "invalidTabIndex", OSStatus { kInvalidPartCodeErr });
    // A name that memory cannot copy leaves the tab as it was, and the caller is told so.
    Ref<KyStringRef> name = inName != nullptr ? Adopted(KyStringCreateCopy(nullptr, inName)) : nullptr;
    if (inName != nullptr && name == nullptr)
        return memFullErr;
    // Content with a reference count is loaded at once. Anything else starts out empty, and an
    // icon suite is loaded by LoadTabEntryContents when it is first wanted. The assignment also
    // lets go of what the tab held before.
    entry->loaded = IsCountedContent(inContent.contentType) ? LoadedContent(inContent) : LoadedContent();
    entry->spec = inContent;
    entry->hilite = inHilite;
    entry->name = std::move(name);
    InvalidateSizeCaches();
    ReshapeStructure();
    return noErr;
}

bool PxTabbedView::StoreTabEntry(
    ControlPartCode inTab, const ControlButtonContentInfo& inContent, SInt16 inHilite, KyStringRef inName)
{
    // Unlike SetTabEntry, this neither drops the caches nor reshapes, so a caller has to do both
    // after its last tab. It does not report a name that could not be copied either: the tab is
    // then stored without one.
    TabEntry* const entry = EntryOf(inTab);
    PX_REQUIRE_AS(entry != nullptr, "IsValidTabIndex( tabIndex )", "invalidTabIndex", false);
    // Copy before replacing: the new name may be the one that the entry holds.
    Ref<KyStringRef> name = inName != nullptr ? Adopted(KyStringCreateCopy(nullptr, inName)) : nullptr;
    entry->loaded = IsCountedContent(inContent.contentType) ? LoadedContent(inContent) : LoadedContent();
    entry->spec = inContent;
    entry->hilite = inHilite;
    entry->name = std::move(name);
    return true;
}

void PxTabbedView::SetTabEntryImage(ControlPartCode inTab, const ControlButtonContentInfo& inContent)
{
    // Only the content is replaced; name and hilite stay. The layout is still redone, since a tab
    // that gains or loses an icon changes its length and moves those after it.
    TabEntry* const entry = EntryOf(inTab);
    PX_REQUIRE_AS(entry != nullptr, "IsValidTabIndex( tabIndex )", "exception_SetTabEntryContents_invalidTabIndex");
    entry->loaded = IsCountedContent(inContent.contentType) ? LoadedContent(inContent) : LoadedContent();
    entry->spec = inContent;
    InvalidateSizeCaches();
    ReshapeStructure();
}

LoadedContent& PxTabbedView::LoadTabEntryContents(TabEntry& ioEntry)
{
    // An icon suite is loaded on demand, as its spec holds only a resource ID. Other kinds are
    // returned as they were stored, which may be empty.
    if (ioEntry.spec.contentType == kControlContentIconSuiteRes && !ioEntry.loaded)
        ioEntry.loaded = LoadedContent(ioEntry.spec);
    return ioEntry.loaded;
}

bool PxTabbedView::TabHasIcon(const TabEntry& inEntry)
{
    return inEntry.spec.contentType == kControlContentIconSuiteRes || IsCountedContent(inEntry.spec.contentType);
}

PxThemeTabSize PxTabbedView::GetThemeTabSize() const
{
    return ValidTabSize(GetSizeInternal());
}

ThemeDrawState PxTabbedView::CalculateThemeDrawState(ControlPartCode inTab)
{
    ThemeDrawState state = CalculateThemeDrawStateForControl(GetControlRef(), inTab);
    // The control's state for a part knows nothing of the hilite kept in the entry, so the
    // disabled bit is added here. For kControlNoPart there is no entry, and the state of the whole
    // control comes back unchanged.
    if (const TabEntry* entry = EntryOf(inTab); entry != nullptr && entry->hilite == kDisabledHilite)
        state |= kThemeDrawStateBitDisabled;
    return state;
}

// Tagged data

OSStatus PxTabbedView::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    // The maximum may have changed since the view last measured itself.
    SyncWithMaximum();
    switch (inTag) {
    case kControlTabFontStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
    case kControlKindTag: return AnswerData(GetKindSelf(), inSize, outSize, outBuffer);
    case kControlTabContentRectTag: {
        // A caller who passes no buffer wants only the size, and gets it without any measuring or
        // theme call.
        StoreIfWanted(outSize, sizeof(Rect));
        if (outBuffer == nullptr)
            return noErr;
        Rect content {};
        PX_PROPAGATE(GetContentRect(content));
        return AnswerData(content, inSize, outSize, outBuffer);
    }
    case kControlTabInfoTag: return GetTabInfo(inPart, inSize, outSize, outBuffer);
    case kControlTabImageContentTag: {
        StoreIfWanted(outSize, sizeof(ControlButtonContentInfo));
        if (outBuffer == nullptr)
            return noErr;
        if (inSize != sizeof(ControlButtonContentInfo))
            return kDataSizeMismatchErr;
        const TabEntry* entry = EntryOf(inPart);
        if (entry == nullptr)
            return kInvalidPartCodeErr;
        ControlButtonContentInfo content = entry->spec;
        // The caller receives a reference of its own to an icon or image and has to release it.
        // Size and part were checked above, before anything was retained, so those refusals leave
        // no extra reference behind.
        if (content.contentType == kControlContentIconRef)
            AcquireIconRef(content.u.iconRef);
        else if (content.contentType == kControlContentDwImageRef)
            DwImageRetain(content.u.imageRef);
        return AnswerData(content, inSize, outSize, outBuffer);
    }
    case kControlTabEnabledFlagTag: {
        const TabEntry* entry = EntryOf(inPart);
        PX_REQUIRE_AS(entry != nullptr, "IsValidTabIndex( part )", "tabEnabled_invalidPartCode", kInvalidPartCodeErr);
        return AnswerDataLeniently(Boolean { entry->hilite == 0 }, inSize, outSize, outBuffer);
    }
    }
    return PxFocusableView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxTabbedView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    // A caller may raise the maximum and then at once describe the new tab by its part code.
    // Without this the new tab would have no entry yet and be refused.
    SyncWithMaximum();
    switch (inTag) {
    case kControlTabFontStyleTag:
        if (const auto status = SetWithoutBuffer<ControlFontStyleRec>(inSize, inData))
            return *status;
        PX_PROPAGATE(TakeFontStyle(fStyle, inSize, inData, kAllowedFontFlags));
        InvalidateSizeCaches();
        ReshapeStructure();
        return noErr;
    case kControlTabInfoTag: return SetTabInfo(inPart, inSize, inData);
    case kControlTabImageContentTag: {
        if (inSize != sizeof(ControlButtonContentInfo))
            return kDataSizeMismatchErr;
        if (EntryOf(inPart) == nullptr)
            return kInvalidPartCodeErr;
        ControlButtonContentInfo content {};
        // With the right size and an existing tab, a null buffer is accepted and changes nothing.
        if (inData == nullptr)
            return noErr;
        std::memcpy(&content, inData, sizeof(content));
        SetTabEntryImage(inPart, content);
        return noErr;
    }
    case kControlTabEnabledFlagTag: {
        TabEntry* entry = EntryOf(inPart);
        if (entry == nullptr)
            return kInvalidPartCodeErr;
        if (inData == nullptr)
            return noErr;
        bool enabled = false;
        PX_PROPAGATE(TakeDataLeniently(enabled, inSize, inData));
        entry->hilite = enabled ? 0 : kDisabledHilite;
        return noErr;
    }
    }
    return PxFocusableView::SetDataSelf(inTag, inPart, inSize, inData);
}

OSStatus PxTabbedView::GetTabInfo(ControlPartCode inTab, Size inSize, Size* outSize, void* outBuffer)
{
    // Without a buffer there is no version to read, so a caller who asks only for the size is told
    // that of the version zero record. A version one request corrects it further down.
    StoreIfWanted(outSize, sizeof(ControlTabInfoRec));
    if (outBuffer == nullptr)
        return noErr;
    SInt16 version = 0;
    // The buffer is read before it is written: the caller puts the version it wants into the first
    // field.
    PX_PROPAGATE(ReadTabInfoVersion(inSize, outBuffer, &version));
    const TabEntry* entry = EntryOf(inTab);
    if (entry == nullptr)
        return kInvalidPartCodeErr;
    // Content other than an icon suite cannot be expressed in either record and is reported as
    // icon 0, the same as no icon.
    const SInt16 iconID = entry->spec.contentType == kControlContentIconSuiteRes ? entry->spec.u.resID : 0;

    if (version == kControlTabInfoVersionOne) {
        StoreIfWanted(outSize, sizeof(ControlTabInfoRecV1));
        if (inSize < static_cast<Size>(sizeof(ControlTabInfoRecV1)))
            return kDataSizeMismatchErr;
        // Copying the Ref takes a reference and Leak gives it away, so the caller has to release
        // the name. An entry without a name yields null.
        const ControlTabInfoRecV1 info { version, iconID, Ref<KyStringRef>(entry->name).Leak() };
        std::memcpy(outBuffer, &info, sizeof(info));
        return noErr;
    }
    if (inSize < static_cast<Size>(sizeof(ControlTabInfoRec)))
        return kDataSizeMismatchErr;
    auto* info = static_cast<ControlTabInfoRec*>(outBuffer);
    info->iconSuiteID = iconID;
    // A name that the application's encoding cannot hold leaves the caller's field as it was.
    Str255 name {};
    if (entry->name == nullptr
        || KyStringGetPascalString(entry->name, name, sizeof(name), GetApplicationTextEncoding()))
        std::memcpy(info->name, name, sizeof(name));
    return noErr;
}

OSStatus PxTabbedView::SetTabInfo(ControlPartCode inTab, Size inSize, const void* inData)
{
    if (inData == nullptr)
        return noErr;
    SInt16 version = 0;
    PX_PROPAGATE(ReadTabInfoVersion(inSize, inData, &version));
    if (EntryOf(inTab) == nullptr)
        return kInvalidPartCodeErr;

    // The reverse of what GetTabInfo reports: icon 0 means no icon. It does not mean unchanged, so
    // an image set earlier on this tab is dropped.
    const auto contentOf = [](SInt16 inIconID) {
        return inIconID != 0 ? ControlButtonContentInfo { kControlContentIconSuiteRes, { .resID = inIconID } }
                             : ControlButtonContentInfo {};
    };
    if (version == kControlTabInfoVersionOne) {
        if (inSize < static_cast<Size>(sizeof(ControlTabInfoRecV1)))
            return kDataSizeMismatchErr;
        ControlTabInfoRecV1 info {};
        std::memcpy(&info, inData, sizeof(info));
        // The record has no field for the enabled state, and the hilite passed on is 0. Setting
        // the information of a disabled tab therefore enables it again.
        return SetTabEntry(inTab, contentOf(info.iconSuiteID), 0, info.name);
    }
    if (inSize < static_cast<Size>(sizeof(ControlTabInfoRec)))
        return kDataSizeMismatchErr;
    const auto* info = static_cast<const ControlTabInfoRec*>(inData);
    // This string is temporary. SetTabEntry makes its own copy, and this one is released when the
    // function returns.
    const auto name = Adopted(KyStringCreateWithPascalString(nullptr, info->name, GetApplicationTextEncoding()));
    PX_REQUIRE_AS(name != nullptr, "name != NULL", "NoTBStringCreateWithPascalString", kybaseUnknownErr);
    return SetTabEntry(inTab, contentOf(info->iconSuiteID), 0, name);
}

// Measuring and geometry

PxTabbedView::Measuring::Measuring(PxTabbedView& inView)
    : fSavedPort(inView.GetWindowRef() != nullptr ? GetWindowPort(inView.GetWindowRef()) : GetSkGlobalsThePort())
{
    // Finds the font to measure with from the view's style and keeps the port's font state, which
    // the destructor puts back. A Measuring therefore has to live as long as its font is used.
    gFontState.port = GetSkGlobalsThePort();
    PX_VERIFY(CalculateControlFont(inView.GetControlRef(), gFontState.port, &inView.fStyle, UsesWindowFont(inView),
        &font, nullptr, &gFontState.saved));
    // The plain system font is exchanged for the one that fits the size, so that small and mini
    // tabs are not measured with the large letters.
    if (font == kThemeSystemFont)
        font = ForSize<ThemeFontID>(
            inView.GetSizeInternal(), kThemeSystemFont, kThemeSmallSystemFont, kThemeMiniSystemFont);
    if (font == kThemeCurrentPortFont) {
        const GrafPtr port = gFontState.port;
        const SInt16 portFont = GetPortTextFont(port), portSize = GetPortTextSize(port);
        const auto portStyle = static_cast<UInt8>(GetPortTextFace(port));
        // With the port's own font the cached sizes depend on something outside the view. If the
        // port went from size 12 to 10 since the last look, the rectangles measured at 12 are
        // stale, though nothing in the view has changed.
        if (portFont != gFontState.lastFont || portSize != gFontState.lastSize || portStyle != gFontState.lastStyle) {
            inView.InvalidateSizeCaches();
            gFontState.lastFont = portFont;
            gFontState.lastSize = portSize;
            gFontState.lastStyle = portStyle;
        }
    }
    // From here on the count agrees with the control's maximum, so the code under a Measuring can
    // run through the tabs by fNumTabs.
    inView.SyncWithMaximum();
}

PxTabbedView::Measuring::~Measuring()
{
    RestorePortFontState(gFontState.port, &gFontState.saved);
}

bool PxTabbedView::MeasureName(const TabEntry& inEntry, ThemeFontID inFont, ThemeDrawState inState, SInt16& outWidth)
{
    // A tab without a name has width 0 and counts as measured. Only a failed theme call gives
    // false, and callers use that to decide whether the result may be cached.
    outWidth = 0;
    return inEntry.name == nullptr || PX_VERIFY(GetThemeTextLength(inEntry.name, inFont, inState, &outWidth)) == noErr;
}

SInt16 PxTabbedView::GetTotalTabsWidth(ThemeFontID inFont, bool& outMeasured)
{
    outMeasured = true;
    // Zero marks an empty cache. A row without tabs also sums to zero and is added up again each
    // time, which costs next to nothing.
    if (fTotalTabsWidthCache != 0)
        return fTotalTabsWidthCache;
    const ThemeDrawState state = CalculateThemeDrawState(kControlNoPart);
    const SInt32 overlap = Metric(
        ForSize(GetSizeInternal(), kThemeMetricTabOverlap, kThemeMetricSmallTabOverlap, kThemeMetricMiniTabOverlap));
    SInt32 total = 0;
    for (size_t index = 0; index < fTabInfo.size(); ++index) {
        SInt16 textWidth = 0;
        // The measuring stands on the left of the && so that it runs for every tab, even after one
        // has failed. The other way round, the later names would add no width.
        outMeasured = MeasureName(fTabInfo[index], inFont, state, textWidth) && outMeasured;
        // For three tabs with texts of 40, 50 and 60, caps of 10 and an overlap of 1, the sum is
        // 150 for the texts plus 60 for the caps, less 2 for the two overlaps: 208.
        total += textWidth + 2 * fTabCapWidth + (TabHasIcon(fTabInfo[index]) ? kIconSpace : 0);
        if (index > 0)
            total -= overlap;
    }
    const SInt16 width = TruncateSInt32toSInt16(total);
    // A sum that lacks the width of some name is returned for now but not kept, so the next
    // question measures again.
    if (outMeasured)
        fTotalTabsWidthCache = width;
    return width;
}

Rect PxTabbedView::GetTabRect(ControlPartCode inTab, ThemeFontID inFont)
{
    PX_REQUIRE_AS(EntryOf(inTab) != nullptr, "IsValidTabIndex( index )", nullptr, Rect {});
    // The stamp tells whether the rectangle is still good. Any call to InvalidateSizeCaches since
    // the last layout makes the two numbers differ and leads to a new layout of the whole row.
    if (const TabEntry& cached = fTabInfo[inTab - 1]; cached.rectGeneration == fSizeGeneration)
        return cached.rect;

    Rect bounds {};
    GetControlLocalBounds(GetControlRef(), &bounds);
    const bool vertical = IsVertical();
    const SInt16 lead = vertical ? bounds.top : bounds.left;
    const SInt16 extent = vertical ? RectHeight(bounds) : RectWidth(bounds);
    const SInt32 indent = Metric(kThemeMetricTabIndentOrStyle);
    bool measured = true;
    // A positive indent from the theme fixes where the row begins. Otherwise the row is centred:
    // with a lead of 0, an extent of 300 and tabs 200 wide in total, the first one starts at 50.
    // The total width is asked for only in that second case.
    SInt32 position = indent > 0 ? lead + indent : lead + (extent - GetTotalTabsWidth(inFont, measured)) / 2;

    const ControlSize size = GetSizeInternal();
    // The size goes through ValidTabSize first because it serves as an index.
    const SInt16 inset = kEdgeInsets[ValidTabSize(size)];
    const ThemeDrawState state = CalculateThemeDrawState(inTab);
    for (SInt32 tab = 1; tab <= fNumTabs; ++tab) {
        TabEntry& entry = fTabInfo[tab - 1];
        if (entry.rectGeneration != fSizeGeneration) {
            SInt16 textWidth = 0;
            measured = MeasureName(entry, inFont, state, textWidth) && measured;
            const SInt32 length = textWidth + 2 * fTabCapWidth + (TabHasIcon(entry) ? kIconSpace : 0);
            Rect r {};
            switch (fTabDirection) {
            case kControlTabDirectionSouth:
                r = { SInt16(bounds.bottom - fTabHeight), SInt16(position), bounds.bottom, SInt16(position + length) };
                break;
            case kControlTabDirectionEast:
                r = { SInt16(position), SInt16(bounds.right - inset - fTabHeight), SInt16(position + length),
                    SInt16(bounds.right - inset) };
                break;
            case kControlTabDirectionWest:
                r = { SInt16(position), SInt16(bounds.left + inset), SInt16(position + length),
                    SInt16(bounds.left + inset + fTabHeight) };
                break;
            default: {
                // With bounds that start at 10 and normal size, the inset is 5 and one more is
                // added, so the tab's top is 16; at a height of 22 its bottom is 38. A mini tab
                // has an inset of 2 and nothing added, and its top is 12.
                const SInt16 top = bounds.top + inset + (size == kControlSizeMini ? 0 : 1);
                r = { top, SInt16(position), SInt16(top + fTabHeight), SInt16(position + length) };
            }
            }
            entry.rect = r;
        }
        position = vertical ? entry.rect.bottom : entry.rect.right;
    }
    // Every tab is laid out at once: each one stands after the last, so laying out only up to the one asked for
    // would walk the row again for each tab. A row with a name that could not be measured, as when memory runs
    // short, is not kept: it is laid out again at the next question rather than as if the name had no width.
    if (measured) {
        for (TabEntry& entry : fTabInfo)
            entry.rectGeneration = fSizeGeneration;
    }
    return fTabInfo[inTab - 1].rect;
}

PxRect PxTabbedView::GetTabPaneRect()
{
    // The pane depends on bounds, direction and tab height but not on the names or the font, so no
    // font is asked for. The cache is emptied with the others, and a change to any of the three
    // has to go through InvalidateSizeCaches.
    if (fTabPaneRectCache)
        return *fTabPaneRectCache;
    Rect pane {};
    GetControlLocalBounds(GetControlRef(), &pane);
    switch (fTabDirection) {
    case kControlTabDirectionSouth: pane.bottom -= fTabHeight; break;
    case kControlTabDirectionEast: pane.right -= fTabHeight; break;
    case kControlTabDirectionWest: pane.left += fTabHeight; break;
    default: pane.top += fTabHeight;
    }
    fTabPaneRectCache = ToPxRect(pane);
    return *fTabPaneRectCache;
}

PxRect PxTabbedView::GetTabAreaRect(ThemeFontID inFont)
{
    PxRect area = GetBounds();
    // The band takes in the tabs' height and reaches the outset beyond the view's edge. Facing
    // north with a height of 22, it begins at -4 and is 26 high, so it ends at 22. South and east
    // need no shift of the origin, since the extra length already points outwards.
    const float band = fTabHeight + kAreaOutset;
    switch (fTabDirection) {
    case kControlTabDirectionSouth:
        area.origin.y = DwRectGetMaxY(area) - fTabHeight;
        area.size.height = band;
        break;
    case kControlTabDirectionEast:
        area.origin.x = DwRectGetMaxX(area) - fTabHeight;
        area.size.width = band;
        break;
    case kControlTabDirectionWest:
        area.size.width = band;
        area.origin.x -= kAreaOutset;
        break;
    default: area.size.height = band; area.origin.y -= kAreaOutset;
    }
    if (fNumTabs == 0)
        return area;
    // Along the row the area is cut down to the tabs themselves. If the first tab starts at 50 and
    // the last ends at 250, it runs from 46 to 254. Without tabs, the return above keeps the full
    // length of the bounds.
    const PxRect first = GetTabPxRect(1, inFont), last = GetTabPxRect(static_cast<ControlPartCode>(fNumTabs), inFont);
    if (IsVertical()) {
        area.origin.y = first.origin.y - kAreaOutset;
        area.size.height = DwRectGetMaxY(last) - area.origin.y + kAreaOutset;
    } else {
        area.origin.x = first.origin.x - kAreaOutset;
        area.size.width = DwRectGetMaxX(last) - area.origin.x + kAreaOutset;
    }
    return area;
}

PxThemeTabDrawInfo PxTabbedView::DecodeTabInfo(ControlPartCode inTab)
{
    const SInt32 value = GetValue();
    const ControlPartCode pressed = GetSyntheticHilite();
    const bool selected = value == inTab;
    const ThemeDrawState state = CalculateThemeDrawState(inTab);

    PxThemeTabDrawInfo info {};
    info.version = 1;
    // The tests run from strongest to weakest: a disabled tab looks unavailable whether or not the
    // window is active. An inactive one gets the inactive style only if the theme state has the
    // clear inactive bit, and otherwise looks unavailable too.
    if ((state & kThemeDrawStateBitDisabled) != 0)
        info.style = selected ? kThemeTabFrontUnavailable : kThemeTabNonFrontUnavailable;
    else if ((state & kThemeDrawStateBitInactive) == 0)
        info.style = selected ? kThemeTabFront : kThemeTabNonFront;
    else if ((state & kThemeDrawStateBitClearInactive) != 0)
        info.style = selected ? kThemeTabFrontInactive : kThemeTabNonFrontInactive;
    else
        info.style = selected ? kThemeTabFrontUnavailable : kThemeTabNonFrontUnavailable;
    const bool unavailable = info.style == kThemeTabNonFrontUnavailable || info.style == kThemeTabFrontUnavailable;
    // Pressing shows only on a tab that could be chosen, so the selected tab and unavailable ones
    // keep their style.
    if (!unavailable && !selected && inTab == pressed)
        info.style = kThemeTabNonFrontPressed;

    info.direction = static_cast<ThemeTabDirection>(fTabDirection);
    info.adornment = kPxThemeTabAdornmentNone;
    if (GetFocusPartSelf() == inTab && IsEnabled() && IsActive())
        info.adornment |= kPxThemeTabAdornmentFocus;
    info.kind = IsCompositingEnabled() ? kPxThemeTabKindNormal : kPxThemeTabKindInset;
    info.size = GetThemeTabSize();
    // The selected or pressed tab draws its own leading separator, and the tab just before it
    // leaves out its trailing one, so the border between them is drawn once. With tab 3 selected
    // and none pressed, tab 3 has both separators, and tab 2 has no trailing one.
    if (selected || info.style == kThemeTabNonFrontPressed)
        info.adornment |= kPxThemeTabAdornmentLeadingSeparator;
    if (inTab != value - 1 && inTab != pressed - 1)
        info.adornment |= kPxThemeTabAdornmentTrailingSeparator;
    if (fNumTabs == 1)
        info.position = kPxThemeTabPositionOnly;
    else
        info.position = inTab == 1 ? kPxThemeTabPositionFirst
            : inTab == fNumTabs    ? kPxThemeTabPositionLast
                                   : kPxThemeTabPositionMiddle;
    return info;
}

OSStatus PxTabbedView::GetTabHitShape(ControlPartCode inTab, ThemeFontID inFont, Shape& outShape)
{
    const PxRect rect = GetTabPxRect(inTab, inFont);
    PxThemeTabDrawInfo info = DecodeTabInfo(inTab);
    // The focus adornment is taken off, so the shape that is tested for hits does not depend on
    // which tab has the focus.
    info.adornment &= ~kPxThemeTabAdornmentFocus;
    PX_TRY_AS(
        TakeThemeShape([&](PxShapeRef* outTheme) { return PxThemeGetTabShape(&rect, &info, outTheme); }, outShape),
        "err == noErr", "CantGetThemeTabRegion");
    return noErr;
}

OSStatus PxTabbedView::GetContentRect(Rect& outRect)
{
    const Measuring measuring(*this);
    const PxRect pane = GetTabPaneRect();
    const auto contentShape = [&](PxShapeRef* outTheme) {
        return PxThemeGetTabPaneContentShape(
            &pane, static_cast<ThemeTabDirection>(fTabDirection), GetThemeTabSize(), outTheme);
    };
    Shape content;
    PX_TRY_AS(TakeThemeShape(contentShape, content), "err == 0 ", "CantGetContentRegion");
    outRect = ToSkRect(content.Bounds());
    InsetRect(&outRect, kContentInset, kContentInset);
    // Outside mini size, the edge facing the tabs is moved back by one. If the theme's content
    // starts at 30 and the tabs face north, the inset makes the top 33 and this step makes it 32;
    // the other three edges keep the full inset.
    if (GetSizeInternal() == kControlSizeMini)
        return noErr;
    switch (fTabDirection) {
    case kControlTabDirectionSouth: ++outRect.bottom; break;
    case kControlTabDirectionEast: ++outRect.right; break;
    case kControlTabDirectionWest: --outRect.left; break;
    default: --outRect.top;
    }
    return noErr;
}

OSStatus PxTabbedView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    const Measuring measuring(*this);
    const auto direction = static_cast<ThemeTabDirection>(fTabDirection);
    const PxRect pane = GetTabPaneRect();
    if (inPart == kControlContentMetaPart) {
        Shape content;
        const auto contentShape = [&](PxShapeRef* outTheme) {
            return PxThemeGetTabPaneContentShape(&pane, direction, GetThemeTabSize(), outTheme);
        };
        // When the theme cannot give the content shape, the part is answered as empty and not as
        // an error.
        if (TakeThemeShape(contentShape, content) != noErr)
            return AnswerPartShape(Shape(), ioRegion, outShape);
        const PxRect bounds = content.Bounds();
        return AnswerPartShape(DwRectInset(bounds, kContentInset, kContentInset), ioRegion, outShape);
    }
    if (inPart == kControlStructureMetaPart) {
        // The structure is the view's full extent, so the tabs are measured afresh for it and not
        // taken from the cache. The pane was fetched above and is unaffected by the names.
        InvalidateSizeCaches();
        PxShapeRef paneShape = nullptr;
        PxThemeGetTabPaneDrawShape(&pane, direction, GetThemeTabSize(), &paneShape);
        return AnswerPartShape(Shape::Adopt(paneShape) | Shape(GetTabAreaRect(measuring.font)), ioRegion, outShape);
    }
    if (IsValidTabIndex(inPart)) {
        const PxRect rect = GetTabPxRect(inPart, measuring.font);
        const PxThemeTabDrawInfo info = DecodeTabInfo(inPart);
        PxShapeRef shape = nullptr;
        PX_VERIFY(PxThemeGetTabDrawShape(&rect, &info, &shape));
        return AnswerPartShape(Shape::Adopt(shape), ioRegion, outShape);
    }
    return PxFocusableView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

// Hits, clicks and value

bool PxTabbedView::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    *outPart = kControlNoPart;
    // Points outside the bounds are refused before any font or theme work is done.
    if (!DwRectContainsPoint(GetBounds(), inPoint))
        return false;
    ControlPartCode part = kControlNoPart;
    bool hit = false;
    {
        const Measuring measuring(*this);
        // The tabs are tried in order, and the first whose shape holds the point wins where shapes
        // meet. If the theme cannot give a shape, the whole test ends as a miss.
        for (SInt32 tab = 1; tab <= fNumTabs && !hit; ++tab) {
            Shape shape;
            if (GetTabHitShape(static_cast<ControlPartCode>(tab), measuring.font, shape) != noErr)
                return false;
            if (shape.Contains(inPoint)) {
                hit = true;
                // A disabled tab counts as hit but names no part, so it stops the click without
                // being chosen. With tab 2 selected and tab 3 disabled, both give a hit without a
                // part, while a point on tab 1 gives part 1.
                part = static_cast<ControlPartCode>(fTabInfo[tab - 1].hilite == kDisabledHilite ? kControlNoPart : tab);
            }
        }
        // The pane belongs to the view, so a point on it is a hit without a part. A point beside
        // the tabs and outside the pane is a miss, even though it lies within the bounds.
        if (!hit)
            hit = DwRectContainsPoint(GetTabPaneRect(), inPoint);
    }
    // The selected tab is hit, but offers nothing to click.
    *outPart = part == GetValue() ? ControlPartCode { kControlNoPart } : part;
    return hit;
}

OSStatus PxTabbedView::GetAutoToggleValueSelf(ControlPartCode inPart, SInt32* outValue)
{
    PX_REQUIRE(outValue != nullptr, "NoValueOutput", paramErr);
    // The value of the view is the index of the selected tab, so the part that was clicked is the
    // new value as it stands: a click on tab 3 sets 3.
    if (!IsValidTabIndex(inPart))
        return kInvalidPartCodeErr;
    *outValue = inPart;
    return noErr;
}

OSStatus PxTabbedView::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    // Choosing the tab that is already selected succeeds and does nothing, in keeping with the hit
    // test, which offers no part for it.
    if (inPart != GetValue())
        return PxFocusableView::SimulateHitSelf(inPart, inModifiers, outPart);
    StoreIfWanted(outPart, ControlPartCode { kControlNoPart });
    return noErr;
}

void PxTabbedView::HiliteChangedSelf(ControlPartCode inOldPart, ControlPartCode inNewPart)
{
    PX_REQUIRE(IsCompositingEnabled(), nullptr);
    // Both tabs have to be redrawn: the old one loses its pressed look and the new one gains it.
    // Codes that are no tab, such as kControlNoPart at the start of a press, are skipped.
    for (const ControlPartCode part : { inOldPart, inNewPart }) {
        if (part < 1 || part > kLastHilitePart)
            continue;
        PxShapeRef shape = nullptr;
        if (GetPartRegionOrShapeSelf(part, nullptr, &shape) == noErr)
            Invalidate(Shape::Adopt(shape));
    }
}

void PxTabbedView::ValueFieldChangedSelf()
{
    if (fTabbedViewIsInitializingFromArchive)
        return;
    if (!IsCompositingEnabled())
        return PxFocusableView::ValueFieldChangedSelf();
    // A new maximum means another number of tabs and so another layout. A change of value alone
    // moves no tab, and the cached rectangles are kept.
    if (GetMaximum() != fLastKnownMaximum) {
        fLastKnownMaximum = GetMaximum();
        InvalidateSizeCaches();
        ReshapeStructure();
    }
    // The chosen tab is drawn over the edge of the pane below it, and that edge goes back to its own colour.
    const Measuring measuring(*this);
    Invalidate(DwRectInset(GetTabAreaRect(measuring.font), -kAreaOutset, -kAreaOutset));
}

// Focus and keys

ControlPartCode PxTabbedView::GetNextTabFocus(SInt32 inStart, bool inFocusingUp) const
{
    if (fNumTabs == 0)
        return kControlNoPart;
    // A start past either end wraps round: with 5 tabs, going up from 6 starts at 1, and going
    // down from 0 starts at 5. The clamp then catches what is left, such as a start of 0 when
    // going up, which becomes 1.
    SInt32 start = inStart;
    if (inFocusingUp && start > fNumTabs)
        start = 1;
    if (!inFocusingUp && start <= 0)
        start = fNumTabs;
    start = std::clamp<SInt32>(start, 1, fNumTabs);
    SInt32 tab = start;
    // The start itself is a candidate, so a caller who wants the next tab passes the one beside
    // the current. The loop goes round once at most; if it comes back to the start, every tab is
    // disabled and there is no part to give.
    do {
        if (fTabInfo[tab - 1].hilite != kDisabledHilite)
            return static_cast<ControlPartCode>(tab);
        tab = inFocusingUp ? (tab == fNumTabs ? 1 : tab + 1) : (tab == 1 ? fNumTabs : tab - 1);
    } while (tab != start);
    return kControlNoPart;
}

bool PxTabbedView::SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    ControlPartCode focusable = kControlNoPart;
    // Focus that arrives without naming a tab goes to the selected one, or to the next enabled one
    // after it. A named tab is treated alike: asking for a disabled tab 2 gives tab 3 if that is
    // enabled.
    if (inDesired == kControlFocusPrevPart || inDesired == kControlFocusNextPart || inDesired == kControlNoPart)
        focusable = GetNextTabFocus(GetValue(), true);
    else if (IsValidTabIndex(inDesired))
        focusable = GetNextTabFocus(inDesired, true);
    return SetFocusPartSimple(inDesired, inFocusEverything, false, focusable, kControlStructureMetaPart, outActual);
}

bool PxTabbedView::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef)
{
    const ControlPartCode focus = GetFocusPartSelf();
    switch (inChar) {
    // Moving the focus does not select; the space bar does, by a simulated click on the focused
    // tab. Failure is reported as a key not taken.
    case kSpaceCharCode: return PxViewSimulateClick(GetPxViewRef(), focus, 0, nullptr) == noErr;
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode: {
        // Down and right lead to the next tab and up and left to the one before. For tabs on the
        // west side, left and right are exchanged, while up and down keep their sense.
        bool forward = inChar == kDownArrowCharCode || inChar == kRightArrowCharCode;
        if (fTabDirection == kControlTabDirectionWest
            && (inChar == kLeftArrowCharCode || inChar == kRightArrowCharCode))
            forward = !forward;
        // The neighbour is passed without a check, since GetNextTabFocus wraps it and passes over
        // disabled tabs. From tab 5 of 5, forward asks for 6 and arrives at 1.
        const ControlPartCode next = GetNextTabFocus(forward ? focus + 1 : focus - 1, forward);
        return SetFocusPart(next, true) == noErr;
    }
    }
    return false;
}

// Subviews

void PxTabbedView::SubviewAddedSelf(PxView* inSubview)
{
    // The handler sits on the subview's own event target and carries this view as its data, so it
    // must not outlast the subview's stay here. Without a handler there is nothing to remember,
    // and the function returns.
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetNamedAttribute };
    EventHandlerRef handler = nullptr;
    if (PX_VERIFY_AS(InstallEventHandler(
                         inSubview->GetEventTarget(), SubviewAccessibilityEventHandler, 1, &type, this, &handler),
            "err == 0 ", "CantInstallEventHandler")
        != noErr)
        return;
    // SubviewRemovedSelf can find the handler only through this property. If it cannot be stored,
    // the handler is taken off again at once, because nothing could remove it later.
    if (SetControlSystemProperty(inSubview->GetControlRef(), kSubviewHandlerProperty, sizeof(handler), &handler)
        != noErr)
        RemoveEventHandler(handler);
}

void PxTabbedView::SubviewRemovedSelf(PxView* inSubview)
{
    EventHandlerRef handler = nullptr;
    // A subview without the property has no handler from this view, so there is nothing to undo.
    if (GetControlSystemProperty(
            inSubview->GetControlRef(), kSubviewHandlerProperty, sizeof(handler), nullptr, &handler)
        != noErr)
        return;
    RemoveEventHandler(handler);
    // The property goes along with the handler, so that no stale reference is found if the subview
    // is added and removed again.
    RemoveControlSystemProperty(inSubview->GetControlRef(), kSubviewHandlerProperty);
}

KyStringRef _PxTabbedViewRegisterClass()
try {
    return PxTabbedView::GetClassID();
}
PX_CATCH(nullptr)

OSStatus CreateTabsControl(WindowRef inWindow, const Rect* inBounds, ControlTabSize inSize,
    ControlTabDirection inDirection, UInt16 inTabCount, const ControlTabEntry* inTabs, ControlRef* outControl)
try {
    // The collection carries the tabs' descriptions to Initialize, which runs while the control is
    // being created. It belongs to this function and is disposed of on every way out, the error
    // returns included.
    const Owned<Collection, DisposeCollection> tabs(NewCollection());
    PX_REQUIRE_AS(tabs != nullptr, "c != NULL", "cantCreateCollection", memFullErr);
    // IDs start at one, as Initialize reads them, while the caller's array starts at zero. A null
    // array is allowed whatever the count: the tabs are then made enabled, without name or icon.
    for (SInt32 tab = 1; inTabs != nullptr && tab <= inTabCount; ++tab) {
        const ControlTabEntry& entry = inTabs[tab - 1];
        if (entry.icon != nullptr)
            PX_TRY_AS(AddCollectionItem(tabs, kTabContentItem, tab, sizeof(*entry.icon), entry.icon), "err == 0 ",
                "cantAddCollectionItem");
        // What is stored is the reference to the name, not its text, so the item's size is that of
        // a pointer and must match what CollectionItem expects. A null name is stored as well and
        // gives a tab without one.
        PX_TRY_AS(AddCollectionItem(tabs, kTabNameItem, tab, sizeof(entry.name), &entry.name), "err == 0 ",
            "cantAddCollectionItem");
        PX_TRY_AS(AddCollectionItem(tabs, kTabEnabledItem, tab, sizeof(entry.enabled), &entry.enabled), "err == 0 ",
            "cantAddCollectionItem");
    }
    // The three numbers are sent as UInt16 because Initialize asks for that type. The count is
    // sent apart from the collection, as the collection may hold no items at all.
    return ControlBuilder(inWindow, inBounds, nullptr, "CantBuildEvent")
        .With(kEventParamTabSize, kEventParamTabSize, UInt16 { inSize })
        .With(kEventParamTabDirection, kEventParamTabDirection, UInt16 { inDirection })
        .With(kEventParamTabCount, kEventParamTabCount, inTabCount)
        .With(kEventParamTabs, typeCollection, Collection { tabs })
        .Create(PxTabbedView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)

OSErr SetTabEnabled(ControlRef inTabControl, SInt16 inTab, Boolean inEnabled)
try {
    // The part code carries the tab's index, so this arrives in SetDataSelf under the enabled flag
    // tag. An index without a tab is answered there with kInvalidPartCodeErr.
    return SetControlData(inTabControl, inTab, kControlTabEnabledFlagTag, sizeof(inEnabled), &inEnabled);
}
PX_CATCH(memFullErr)

OSErr GetTabContentRect(ControlRef inTabControl, Rect* outContentRect)
try {
    // The rectangle belongs to the whole view, so no part is named. No actual size is asked for,
    // as the buffer is exactly one Rect.
    return GetControlData(
        inTabControl, kControlNoPart, kControlTabContentRectTag, sizeof(*outContentRect), outContentRect, nullptr);
}
PX_CATCH(memFullErr)
