// Byte buffers.

#include "Kybase/Runtime.h"
#include "Support/CallGuard.h"

#include <Platform/KyData.h>

#include <span>
#include <vector>

using namespace Kybase;

using Bytes = std::span<const UInt8>;

// Holds bytes either in its own vector or as a borrowed span that it hands to a deallocator on
// destruction. Contents chooses between the two, and reading, comparing and hashing go through it,
// so that both kinds behave alike. Changes are made to the vector, with appending expressed as a
// replacement at the end.
struct OpaqueKyData : KyRuntimeBase {
    static constexpr const char* kName = "KyData";

    explicit OpaqueKyData(Bytes inBytes)
        : fOwn(inBytes.begin(), inBytes.end())
    {
        // Callers pass the address of empty data to calls that refuse NULL.
        fOwn.reserve(1);
    }

    OpaqueKyData(Bytes inBytes, KyAllocatorRef inDeallocator)
        : fBorrowed(inBytes)
        , fDeallocator(inDeallocator)
    {
    }

    ~OpaqueKyData() { KyAllocatorDeallocate(fDeallocator, const_cast<UInt8*>(fBorrowed.data())); }

    // A borrowed span with a null address means that the bytes are the object's own.
    Bytes Contents() const { return fBorrowed.data() != nullptr ? fBorrowed : Bytes(fOwn); }
    std::string_view Text() const { return { reinterpret_cast<const char*>(Contents().data()), Contents().size() }; }

    // A view compares by length and content, zero bytes included, so borrowed data can equal owned
    // data.
    bool Equals(const OpaqueKyData& inOther) const { return Text() == inOther.Text(); }
    KyHashCode Hash() const { return std::hash<std::string_view>()(Text()); }
    std::string Describe() const { return "<KyData, " + std::to_string(Contents().size()) + " bytes>"; }

    std::vector<UInt8> fOwn;
    const Bytes fBorrowed;
    const KyAllocatorRef fDeallocator = kKyAllocatorNull;
};

namespace {

Bytes BytesOf(KyDataRef inData)
{
    return inData != nullptr ? inData->Contents() : Bytes();
}

// Null is accepted only with a length of zero, and a negative length is refused whatever the
// address.
bool AreBytes(const UInt8* inBytes, KyIndex inLength)
{
    return inLength == 0 || (inLength > 0 && inBytes != nullptr);
}

}

KyTypeID KyDataGetTypeID()
try {
    return TypeIDOf<OpaqueKyData>();
}
PX_CATCH(KyTypeID {})

KyDataRef KyDataCreate(KyAllocatorRef, const UInt8* inBytes, KyIndex inLength)
try {
    return AreBytes(inBytes, inLength) ? New<OpaqueKyData>(Bytes(inBytes, inLength)) : nullptr;
}
PX_CATCH(nullptr)

KyDataRef KyDataCreateWithBytesNoCopy(
    KyAllocatorRef, const UInt8* inBytes, KyIndex inLength, KyAllocatorRef inBytesDeallocator)
try {
    // Empty data borrows nothing, so that its contents are its own, empty, bytes.
    if (!AreBytes(inBytes, inLength) || inLength == 0)
        return KyDataCreate(nullptr, inBytes, inLength);
    // From here on the object answers for the caller's bytes, and its destructor passes them to
    // the given deallocator.
    return New<OpaqueKyData>(Bytes(inBytes, inLength), inBytesDeallocator);
}
PX_CATCH(nullptr)

KyMutableDataRef KyDataCreateMutable(KyAllocatorRef, KyIndex)
try {
    return New<OpaqueKyData>(Bytes());
}
PX_CATCH(nullptr)

KyMutableDataRef KyDataCreateMutableCopy(KyAllocatorRef, KyIndex, KyDataRef inData)
try {
    return New<OpaqueKyData>(BytesOf(inData));
}
PX_CATCH(nullptr)

KyIndex KyDataGetLength(KyDataRef inData)
try {
    return BytesOf(inData).size();
}
PX_CATCH(KyIndex {})

const UInt8* KyDataGetBytePtr(KyDataRef inData)
try {
    return BytesOf(inData).data();
}
PX_CATCH(nullptr)

UInt8* KyDataGetMutableBytePtr(KyMutableDataRef ioData)
try {
    return ioData != nullptr ? ioData->fOwn.data() : nullptr;
}
PX_CATCH(nullptr)

void KyDataAppendBytes(KyMutableDataRef ioData, const UInt8* inBytes, KyIndex inLength)
try {
    // An empty range at the end erases nothing, so the new bytes go in after the last one.
    KyDataReplaceBytes(ioData, { KyDataGetLength(ioData), 0 }, inBytes, inLength);
}
PX_CATCH()

void KyDataReplaceBytes(KyMutableDataRef ioData, KyRange inRange, const UInt8* inBytes, KyIndex inLength)
try {
    if (ioData == nullptr || !AreBytes(inBytes, inLength))
        return;
    // The new bytes may be part of the old.
    const std::vector<UInt8> added(inBytes, inBytes + inLength);
    std::vector<UInt8>& bytes = ioData->fOwn;
    // The iterators below need a range that lies within the vector.
    const KyRange range = Clamped(inRange, bytes.size());
    const auto first = bytes.begin() + range.location;
    // The erase returns the position after the removed bytes, which is where the new ones belong.
    // Replacing range { 1, 2 } of "abcdef" by "XYZ" first leaves "adef", then gives "aXYZdef".
    bytes.insert(bytes.erase(first, first + range.length), added.begin(), added.end());
}
PX_CATCH()
