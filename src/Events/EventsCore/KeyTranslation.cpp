// Turning key codes into characters with a layout's 'KCHR' data, dead keys included.

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/ClassicEvents.h>

#include <cstdio>
#include <optional>

namespace {

constexpr UInt16 kKeyUpBit = 0x80;
constexpr UInt16 kVirtualKeyMask = 0x7F;
constexpr int kModifierShift = 8;

/// The older keyboard types share the remapping of the three generic ones.
constexpr UInt32 kFirstAliasedType = 31;
constexpr UInt32 kLastAliasedType = 193;
constexpr UInt32 kFirstGenericType = 204;
constexpr UInt32 kGenericTypeCount = 3;

// The data comes without a size, so its own counts are all there is to go by.
UInt16 WordAt(const UInt8* inBytes)
{
    return BigEndianReader(inBytes, sizeof(UInt16)).Read<UInt16>();
}

struct DeadKey {
    UInt8 table;
    UInt8 key;
    UInt32 state;        ///< What the caller keeps while this key is pending.
    ByteSpan completors; ///< Pairs: the character typed and the one that it becomes.
    UInt16 noMatch;
};

class KeyLayout {
public:
    explicit KeyLayout(const void* inData)
        : fModifierTable(static_cast<const UInt8*>(inData) + sizeof(UInt16))
        , fTableCount(WordAt(fModifierTable + kKCHRModifierCount))
        , fTables(fModifierTable + kKCHRModifierCount + sizeof(UInt16))
    {
    }

    UInt8 TableFor(UInt8 inModifiers) const { return fModifierTable[inModifiers]; }

    UInt8 Character(UInt8 inTable, UInt8 inKey) const
    {
        return inTable < fTableCount ? fTables[inTable * kKCHRKeyCount + inKey] : 0;
    }

    template<typename Predicate>
    std::optional<DeadKey> FindDeadKey(Predicate inMatches) const
    {
        const UInt8* next = fTables + fTableCount * kKCHRKeyCount;
        const auto take = [&](size_t inSize) { return ByteSpan(std::exchange(next, next + inSize), inSize); };
        const auto takeWord = [&] { return WordAt(take(sizeof(UInt16)).data()); };
        for (UInt16 remaining = takeWord(); remaining > 0; --remaining) {
            const DeadKey deadKey { take(1)[0], take(1)[0], static_cast<UInt32>(next - fTables), take(takeWord() * 2),
                takeWord() };
            if (inMatches(deadKey))
                return deadKey;
        }
        return std::nullopt;
    }

private:
    const UInt8* fModifierTable;
    UInt16 fTableCount;
    const UInt8* fTables;
};

UInt16 Remap(const void* inItlkData, UInt32 inKeyboardType, UInt16 inKeyCode)
{
    constexpr size_t kItemSize = 4 * sizeof(UInt16);
    if (inItlkData == nullptr)
        return inKeyCode;
    if (inKeyboardType >= kFirstAliasedType && inKeyboardType <= kLastAliasedType)
        inKeyboardType = kFirstGenericType + (inKeyboardType - 1) % kGenericTypeCount;

    const auto* bytes = static_cast<const UInt8*>(inItlkData);
    for (BigEndianReader items(bytes + sizeof(UInt16), WordAt(bytes) * kItemSize); items.Remaining() > 0;) {
        const auto keyboardType = items.Read<UInt16>();
        const auto codeMods = items.Read<UInt16>();
        const auto mask = items.Read<UInt16>();
        const auto newCodeMods = items.Read<UInt16>();
        if (keyboardType == inKeyboardType && codeMods == (inKeyCode & mask))
            return (inKeyCode & ~mask) | (newCodeMods & mask);
    }
    return inKeyCode;
}

UInt32 Complete(const DeadKey& inPending, UInt8 inCharacter)
{
    for (size_t i = 0; i < inPending.completors.size(); i += 2) {
        if (inPending.completors[i] == inCharacter)
            return inPending.completors[i + 1];
    }
    return PackHalves(inPending.noMatch, inCharacter);
}

UInt32 Translate(const KeyLayout& inLayout, UInt16 inKeyCode, UInt32& ioState)
{
    const UInt8 table = inLayout.TableFor(inKeyCode >> kModifierShift);
    const UInt8 key = inKeyCode & kVirtualKeyMask;
    const bool isKeyUp = (inKeyCode & kKeyUpBit) != 0;
    const auto pending = inLayout.FindDeadKey([&](const DeadKey& inDead) { return inDead.state == ioState; });

    if (const UInt8 character = inLayout.Character(table, key)) {
        if (isKeyUp)
            return character;
        ioState = 0;
        return pending ? Complete(*pending, character) : character;
    }

    const auto dead =
        inLayout.FindDeadKey([&](const DeadKey& inDead) { return inDead.table == table && inDead.key == key; });
    if (!dead || isKeyUp)
        return dead ? dead->noMatch : 0;
    const UInt16 prior = pending ? pending->noMatch : 0;
    ioState = dead->completors.empty() ? 0 : dead->state;
    return dead->completors.empty() ? PackHalves(prior, dead->noMatch) : prior;
}

/// Whether the data can be walked. Data in a handle, as a resource comes, is checked against the handle's size;
/// the library checks its own layouts' data when it loads them, and a bare pointer must be trusted.
bool IsWalkable(const void* inData)
{
    const Handle handle = RecoverHandle(static_cast<Ptr>(const_cast<void*>(inData)));
    return handle == nullptr
        || IsWholeKeyLayoutData(ByteSpan(static_cast<const UInt8*>(inData), size_t(GetHandleSize(handle))));
}

const void* DataOrDefault(const void* inTransData)
{
    if (inTransData != nullptr)
        return inTransData;
    const auto* data = reinterpret_cast<const void*>(GetScriptManagerVariable(smKCHRCache));
    KeyboardLayoutRef layout = nullptr;
    if (data == nullptr && KLGetKeyboardLayoutWithIdentifier(kKLDefaultIdentifier, &layout) == noErr)
        KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &data);
    return data;
}

}

UInt32 KeyTranslateWithKeyboardType(
    const void* inTransData, UInt16 inKeyCode, UInt32* ioState, UInt32 inKeyboardType, const void* inItlkData)
try {
    const void* data = DataOrDefault(inTransData);
    if (data == nullptr) {
        std::fputs("Can't find the default KCHR resource!\n", stderr);
        return 0;
    }
    if (!IsWalkable(data))
        return 0;
    UInt32 noState = 0;
    return Translate(
        KeyLayout(data), Remap(inItlkData, inKeyboardType, inKeyCode), ioState != nullptr ? *ioState : noState);
}
PX_CATCH(UInt32 {})

UInt32 KeyTranslate(const void* inTransData, UInt16 inKeyCode, UInt32* ioState)
try {
    const void* data = DataOrDefault(inTransData);
    const void* currentData = nullptr;
    const void* currentItlk = nullptr;
    PX_VERIFY_AS(KLGetCurrentKCHRitlk(&currentData, &currentItlk), "status == 0 ");
    return KeyTranslateWithKeyboardType(
        data, inKeyCode, ioState, LMGetKbdType(), currentData == data ? currentItlk : nullptr);
}
PX_CATCH(UInt32 {})
