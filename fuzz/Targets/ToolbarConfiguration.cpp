// A toolbar's stored configuration, as a property list of any shape put under its key in the preferences, loaded by
// an auto-saving toolbar and written back.

#include "FuzzTarget.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Plexa/Private/ToolbarPrivate.h>

namespace {

// Feeds the input through a toolbar's stored configuration: Run parses it as an XML property list,
// stores it under kKey, creates an auto-saving toolbar and, for a dictionary, also applies it
// directly. kKey ends in the identifier fuzz.toolbar that Run gives the toolbar, and the two must
// stay in step. Seeds builds a configuration with a second toolbar, varies copies of it and turns
// each into bytes through Written.
const KyStringRef kKey = KYSTR("PxToolbar Config fuzz.toolbar");

void Run(ByteSpan inInput)
{
    const KyDataRef data = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    const KyPropertyListRef stored = KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr);
    KyRelease(data);
    // Must come before the toolbar is created, which looks for its configuration under this key.
    KyPreferencesSetAppValue(kKey, stored, kKyPreferencesCurrentApplication);
    PxToolbarRef toolbar = nullptr;
    if (PxToolbarCreate(KYSTR("fuzz.toolbar"), kPxToolbarAttrAutoSavesConfig, &toolbar) == noErr) {
        KyArrayRef items = nullptr;
        if (PxToolbarCopyItems(toolbar, &items) == noErr)
            KyRelease(items);
        // The cast checks nothing, so the type ID is compared first; a string, as in the third
        // seed, reaches the toolbar through the preferences only.
        if (stored != nullptr && KyGetTypeID(stored) == KyDictionaryGetTypeID())
            _PxToolbarSetConfigurationWithDictionary(toolbar, static_cast<KyDictionaryRef>(stored));
        PxToolbarSetDisplaySize(toolbar, kPxToolbarDisplaySizeSmall);
        KyRelease(toolbar);
    }
    // Cleared after the toolbar is released, so that nothing stored for this input is there when
    // the next one runs.
    KyPreferencesSetAppValue(kKey, nullptr, kKyPreferencesCurrentApplication);
    if (stored != nullptr)
        KyRelease(stored);
}

// Consumes inList: it is released once its XML has been made, so a caller that does not own its
// list must retain it first, as Seeds does with the constant string.
std::vector<UInt8> Written(KyPropertyListRef inList)
{
    const KyDataRef data = KyPropertyListCreateXMLData(nullptr, inList);
    KyRelease(inList);
    return TakeDataBytes(data);
}

std::vector<std::vector<UInt8>> Seeds()
{
    PxToolbarRef toolbar = nullptr;
    PxToolbarCreate(KYSTR("fuzz.seed"), 0, &toolbar);
    PxToolbarSetDisplayMode(toolbar, kPxToolbarDisplayModeLabelOnly);
    const KyMutableArrayRef list = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    KyArrayAppendValue(list, kPxToolbarSeparatorIdentifier);
    KyArrayAppendValue(list, kPxToolbarCustomizeIdentifier);
    PxToolbarSetItemsWithIdentifiers(toolbar, list);
    KyRelease(list);
    KyDictionaryRef config = nullptr;
    _PxToolbarCopyConfigurationAsDictionary(toolbar, &config);
    KyRelease(toolbar);

    // Both variants are copied from config before Written releases it in the return statement.
    const KyMutableDictionaryRef withData = KyDictionaryCreateMutableCopy(nullptr, 0, config);
    const KyMutableArrayRef entries = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    const KyMutableDictionaryRef entry =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    KyDictionarySetValue(entry, kPxToolbarItemIdentifierKey, kPxToolbarSpaceIdentifier);
    KyDictionarySetValue(entry, kPxToolbarItemDataKey, KYSTR("data"));
    KyArrayAppendValue(entries, entry);
    KyArrayAppendValue(entries, kKyBooleanTrue);
    KyDictionarySetValue(withData, KYSTR("TBItems"), entries);
    KyRelease(entry);
    KyRelease(entries);

    // One more separator than a stored list may hold.
    constexpr KyIndex kTooManyItems = 1001;
    const KyMutableDictionaryRef tooMany = KyDictionaryCreateMutableCopy(nullptr, 0, config);
    const KyMutableArrayRef separators = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    for (KyIndex item = 0; item < kTooManyItems; ++item)
        KyArrayAppendValue(separators, kPxToolbarSeparatorIdentifier);
    KyDictionarySetValue(tooMany, KYSTR("TBItems"), separators);
    KyRelease(separators);
    return { Written(config), Written(withData), Written(KyRetain(KYSTR("not a dictionary"))), Written(tooMany) };
}

}

PLEXA_FUZZ_TARGET(ToolbarConfiguration, Run, Seeds);
