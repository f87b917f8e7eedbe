// Universally unique identifiers.

#include "Kybase/UUID.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KySet.h>
#include <Platform/KyUUID.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>

using namespace Kybase;

namespace {

// Each pair of x's is a byte.
constexpr std::string_view kLayout = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
// Sixteen bytes at two digits each, with the four hyphens of the layout, make the 36 characters
// that a text must have.
constexpr size_t kDigitsPerByte = 2;
constexpr int kHexadecimal = 16;

}

// An immutable value of sixteen bytes. Equals and Hash both read all of them, so equal identifiers
// hash alike, which the set of constants needs in order to find one by its bytes.
struct OpaqueKyUUID : KyRuntimeBase {
    static constexpr const char* kName = "KyUUID";

    explicit OpaqueKyUUID(const KyUUIDBytes& inValue)
        : fValue(inValue)
    {
    }

    bool Equals(const OpaqueKyUUID& inOther) const { return std::ranges::equal(fValue.bytes, inOther.fValue.bytes); }
    KyHashCode Hash() const
    {
        return std::hash<std::string_view>()({ reinterpret_cast<const char*>(fValue.bytes), sizeof(fValue.bytes) });
    }

    std::string Describe() const
    {
        std::string text;
        for (const UInt8 byte : fValue.bytes) {
            // The length so far is the index into the layout: after four bytes it is 8, where the
            // layout has a hyphen.
            if (kLayout[text.size()] == '-')
                text += '-';
            char digits[kDigitsPerByte + 1];
            std::snprintf(digits, sizeof(digits), "%02X", byte);
            text += digits;
        }
        return text;
    }

    const KyUUIDBytes fValue;
};

KyUUIDBytes KyUUIDGetUUIDBytes(KyUUIDRef inUUID)
{
    // Null answers sixteen zero bytes, which a caller cannot tell from an identifier made of
    // zeros.
    return inUUID != nullptr ? inUUID->fValue : KyUUIDBytes {};
}

KyUUIDRef KyUUIDCreate(KyAllocatorRef)
try {
    constexpr UInt8 kVersionRandom = 0x40, kVariantStandard = 0x80;
    // Each thread draws from its own generator, so no lock is needed here.
    thread_local std::mt19937_64 sGenerator(std::random_device {}());
    KyUUIDBytes value;
    for (UInt8& byte : value.bytes)
        byte = static_cast<UInt8>(sGenerator());
    // The high four bits become the version and the top two bits of byte 8 the variant: 0xAB turns
    // into 0x4B here, and 0xFF into 0xBF below. The other bits stay random.
    value.bytes[6] = (value.bytes[6] & 0x0F) | kVersionRandom;
    value.bytes[8] = (value.bytes[8] & 0x3F) | kVariantStandard;
    return New<OpaqueKyUUID>(value);
}
PX_CATCH(nullptr)

Ref<KyUUIDRef> Kybase::UUIDFromText(KyStringRef inText)
{
    if (inText == nullptr)
        return nullptr;
    const std::string text = ToUTF8(inText);
    // Every index below relies on this length: neither the layout nor the text is checked for its
    // end again.
    if (text.size() != kLayout.size())
        return nullptr;
    KyUUIDBytes value;
    const char* next = text.data();
    for (UInt8& byte : value.bytes) {
        if (kLayout[next - text.data()] == '-' && *next++ != '-')
            return nullptr;
        // Both digits must be read: "1G" stops after the 1 and is refused. Either letter case is
        // taken.
        if (std::from_chars(next, next + kDigitsPerByte, byte, kHexadecimal).ptr != next + kDigitsPerByte)
            return nullptr;
        next += kDigitsPerByte;
    }
    return Adopted(New<OpaqueKyUUID>(value));
}

KyUUIDRef KyUUIDCreateFromString(KyAllocatorRef, KyStringRef inText)
try {
    return UUIDFromText(inText).Leak();
}
PX_CATCH(nullptr)

KyStringRef KyUUIDCreateString(KyAllocatorRef, KyUUIDRef inUUID)
try {
    return inUUID != nullptr ? KyCopyDescription(inUUID) : nullptr;
}
PX_CATCH(nullptr)

KyUUIDRef KyUUIDGetConstantUUIDWithBytes(KyAllocatorRef, UInt8 in0, UInt8 in1, UInt8 in2, UInt8 in3, UInt8 in4,
    UInt8 in5, UInt8 in6, UInt8 in7, UInt8 in8, UInt8 in9, UInt8 in10, UInt8 in11, UInt8 in12, UInt8 in13, UInt8 in14,
    UInt8 in15)
try {
    static std::mutex sLock;
    static std::atomic<KyMutableSetRef> sConstants;
    const KyMutableSetRef constants = KeptOnceFound(
        sConstants, [] { return KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks); }, KyRelease);
    if (constants == nullptr)
        return nullptr;
    const auto uuid = Adopted(New<OpaqueKyUUID>(
        KyUUIDBytes { { in0, in1, in2, in3, in4, in5, in6, in7, in8, in9, in10, in11, in12, in13, in14, in15 } }));
    // Held from the lookup to the answer, so that two threads asking for the same bytes get the
    // same object.
    const std::lock_guard lock(sLock);
    // Made a constant only once the set holds it: one that the set cannot take is released again.
    if (!KySetContainsValue(constants, uuid)) {
        KySetAddValue(constants, uuid);
        if (KySetGetValue(constants, uuid) == uuid.Get())
            uuid->runtimeFlags |= kConstantFlag;
    }
    // For bytes seen before this is the earlier object, and the new one, which served only as the
    // key, is released on return.
    return static_cast<KyUUIDRef>(KySetGetValue(constants, uuid));
}
PX_CATCH(nullptr)
