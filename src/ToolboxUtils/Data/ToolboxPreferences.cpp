// The library's own tagged preferences, and typed reads of the global ones.

#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Collections.h>
#include <Platform/Memory.h>

namespace {

// Both copy calls return an owned reference or null, and Adopted takes over whichever one is used.
// The current user's value for the given host wins, and the wider application search runs only
// when there is none.
Ref<KyTypeRef> ReadPreference(KyStringRef inKey, KyStringRef inDomain, KyStringRef inHost)
{
    const KyTypeRef value = KyPreferencesCopyValue(inKey, inDomain, kKyPreferencesCurrentUser, inHost);
    return Adopted(value != nullptr ? value : KyPreferencesCopyAppValue(inKey, inDomain));
}

Ref<KyTypeRef> ReadGlobalPreference(KyStringRef inKey)
{
    return ReadPreference(inKey, kKyPreferencesAnyApplication, kKyPreferencesAnyHost);
}

Ref<KyStringRef> GroupName(const char* inPrefsStr)
{
    return MakeString(inPrefsStr, KyStringGetSystemEncoding());
}

Ref<KyStringRef> TaggedKey(OSType inTag, SInt32 inID)
{
    // The key is the four tag characters, a space and the id in decimal, so tag 'abcd' with id 128
    // gives "abcd 128". Stored data is found again by this exact text, so a change to the format
    // loses every entry already written.
    return MakeString(FourCharText(inTag).chars + (' ' + std::to_string(inID)), kKyStringEncodingRoman);
}

// Both reading calls go through here, so they build the same names and give the same errors. A
// name that cannot be made answers memFullErr, which keeps it apart from an entry that does not
// exist.
OSStatus CopyTaggedData(KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, Ref<KyDataRef>& outData)
{
    const auto prefsRef = GroupName(inPrefsStr);
    PX_REQUIRE(prefsRef, "TBGetToolboxPreference_NoPrefsRef", memFullErr);
    const auto keyRef = TaggedKey(inTag, inID);
    PX_REQUIRE(keyRef, "TBGetToolboxPreference_NoKeyRef", memFullErr);

    outData = AdoptedAs<KyDataRef>(TBGetPreference(inHost, prefsRef, keyRef));
    if (outData == nullptr)
        return collectionItemNotFoundErr;
    return noErr;
}

}

OSStatus TBGetToolboxPreference(
    KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData)
{
    // A null buffer is allowed and asks for the size alone. With both pointers null, the status
    // still tells whether the entry exists.
    PX_REQUIRE(outData == NULL || ioSize != NULL, "TBGetToolboxPreference_NoSize", paramErr);
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyTaggedData(inHost, inPrefsStr, inTag, inID, data));

    const ByteSpan bytes = BytesOfData(data);
    // The caller's buffer holds *ioSize bytes; the whole size is reported, so that a caller can ask again with more.
    if (outData != nullptr)
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), *ioSize), static_cast<UInt8*>(outData));
    // This must come after the copy, which still needs *ioSize as the capacity. With a buffer of 4
    // bytes and 10 stored, 4 are copied, *ioSize becomes 10 and the result is noErr, so a caller
    // finds a short read only by comparing sizes.
    StoreIfWanted(ioSize, static_cast<UInt32>(bytes.size()));
    return noErr;
}

OSStatus TBSetToolboxPreference(
    KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, UInt32 inSize, const void* inData)
{
    const auto prefsRef = GroupName(inPrefsStr);
    PX_REQUIRE(prefsRef, "TBSetToolboxPreference_NoPrefsRef", memFullErr);
    const auto keyRef = TaggedKey(inTag, inID);
    PX_REQUIRE(keyRef, "TBSetToolboxPreference_NoKeyRef", memFullErr);
    const auto dataKyData = MakeData(inData, inSize);
    PX_REQUIRE(dataKyData, "TBSetToolboxPreference_NoDataRef", memFullErr);
    return TBSetPreference(inHost, prefsRef, keyRef, dataKyData);
}

OSStatus TBGetToolboxPrefHandle(KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, Handle ioData)
{
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyTaggedData(inHost, inPrefsStr, inTag, inID, data));
    // A failed lookup has returned by now, so the handle keeps its old contents when there is no
    // entry.
    return PtrToXHand(KyDataGetBytePtr(data), ioData, static_cast<Size>(KyDataGetLength(data)));
}

OSStatus TBSetToolboxPrefHandle(KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, Handle inData)
{
    PX_REQUIRE(inData != nullptr, "TBSetToolboxPrefHandle_NilHandle", nilHandleErr);
    // The nested call allocates memory, which could move an unlocked block and leave *inData
    // dangling. Restoring the saved state, instead of just unlocking, keeps a handle locked that
    // the caller had locked.
    const SInt8 state = HGetState(inData);
    HLock(inData);
    const OSStatus status = TBSetToolboxPreference(inHost, inPrefsStr, inTag, inID, GetHandleSize(inData), *inData);
    HSetState(inData, state);
    return status;
}

KyTypeRef TBGetPreference(KyStringRef inHost, KyStringRef inPrefKey, KyStringRef inDictKey)
{
    const KyBundleRef bundle = PlexkitGetBundle();
    PX_REQUIRE(bundle != NULL, "TBGetPreference_NoBundle", nullptr);
    const auto stored = ReadPreference(inPrefKey, PlexkitGetBundleIDName(), inHost);
    const auto group = KyCast<KyDictionaryRef>(stored);
    // The group goes away with `stored` on return, so the value needs a reference of its own to
    // outlive it.
    return group != nullptr ? KyRetain(KyDictionaryGetValue(group, inDictKey)) : nullptr;
}

OSStatus TBSetPreference(KyStringRef inHost, KyStringRef inPrefKey, KyStringRef inDictKey, KyTypeRef inData)
{
    const KyBundleRef bundle = PlexkitGetBundle();
    PX_REQUIRE(bundle != NULL, "TBSetPreference_NoBundle", fnfErr);
    // The whole group is read, changed and written back, since the store holds it as one value.
    // Starting from an empty dictionary would drop the other entries; that happens only when no
    // dictionary is stored under the key.
    const auto stored = ReadPreference(inPrefKey, PlexkitGetBundleIDName(), inHost);
    const auto group = KyCast<KyDictionaryRef>(stored);
    const auto mutablePrefsDict =
        group != nullptr ? Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, group)) : MakeMutableDictionary();
    PX_REQUIRE(mutablePrefsDict, "TBSetPreference_NoMutableDictionary", memFullErr);

    // A group that cannot grow drops the key without a word; it is not written back short of it.
    PX_PROPAGATE(StoreValue(mutablePrefsDict, inDictKey, inData));
    KyPreferencesSetValue(inPrefKey, mutablePrefsDict, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, inHost);
    // The store answers nothing either: a group that memory was too short to copy in leaves the old one in place.
    const auto written = ReadPreference(inPrefKey, PlexkitGetBundleIDName(), inHost);
    return KyEqual(written, mutablePrefsDict) ? noErr : memFullErr;
}

SInt32 TBGetNumberPref(KyStringRef inKey, SInt32 inDefaultValue)
{
    const auto value = ReadGlobalPreference(inKey);
    // A string is answered here whatever it contains, so the default serves only for a missing
    // value or one that is neither a string nor a usable number.
    if (const auto text = KyCast<KyStringRef>(value))
        return KyStringGetIntValue(text);
    return NumberValue<SInt32>(value).value_or(inDefaultValue);
}

bool TBGetBooleanPref(KyStringRef inKey, bool inDefaultValue)
{
    const auto value = ReadGlobalPreference(inKey);
    // Only a real boolean object counts. A number or a string under the key gives the default,
    // unlike in TBGetNumberPref, which also reads strings.
    return KyCast<KyBooleanRef>(value) != nullptr ? KyBooleanGetValue(KyCast<KyBooleanRef>(value)) : inDefaultValue;
}

KyStringRef TBGetStringPref(KyStringRef inKey, KyStringRef inDefaultValue)
{
    // Leak passes the one reference from the first holder to the second; without it both would
    // release the string.
    auto text = AdoptedAs<KyStringRef>(ReadGlobalPreference(inKey).Leak());
    return text != nullptr ? text.Leak() : inDefaultValue;
}
