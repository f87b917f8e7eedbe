// The reading of keyed archives. Values are decoded when they are asked for, and each object once.

#include <Platform/KeyedArchiver.h>
#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>

#include "Kybase/Strings.h"
#include "Services/Archiver/ArchiveFormat.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>

namespace {

using Value = Ref<KyTypeRef>;

// The conversion of the argument to T does the narrowing, so the variable whose address is passed
// has the width that inType announces.
template<typename T>
Value MakeNumber(KyNumberType inType, T inNumber)
{
    return Value::Adopt(KyNumberCreate(nullptr, inType, &inNumber));
}

Value ReadInteger(BigEndianReader& ioReader)
{
    const KyNumberType type = ioReader.Read<UInt8>();
    const SInt64 number = ioReader.Read<SInt64>();
    // Only the narrower types need a case. Any other type in the byte becomes a 64-bit number,
    // which holds whatever value was read.
    switch (type) {
    case kKyNumberSInt8Type: return MakeNumber<SInt8>(type, number);
    case kKyNumberSInt16Type: return MakeNumber<SInt16>(type, number);
    case kKyNumberSInt32Type: return MakeNumber<SInt32>(type, number);
    default: return MakeNumber(kKyNumberSInt64Type, number);
    }
}

Value ReadReal(BigEndianReader& ioReader)
{
    const KyNumberType type = ioReader.Read<UInt8>();
    const Float64 number = ioReader.Read<Float64>();
    // A number beyond the range of Float32, say 1e300, stays a Float64, because converting it
    // would be undefined. NaN and infinity fail the comparison as well and take the same way.
    if (type == kKyNumberFloat32Type && std::abs(number) <= FLT_MAX)
        return MakeNumber<Float32>(type, number);
    return MakeNumber(kKyNumberFloat64Type, number);
}

Value ReadString(BigEndianReader& ioReader)
{
    const UInt32 count = ioReader.Read<UInt32>();
    // The count comes from the data and is held against the bytes left before it sizes the vector;
    // a count of 4294967295 would otherwise ask for some 8 GiB.
    std::vector<UniChar> units(ioReader.Holds(count, sizeof(UniChar)) ? count : 0);
    for (UniChar& unit : units)
        unit = ioReader.Read<UniChar>();
    return Value::Adopt(KyStringCreateWithCharacters(nullptr, units.data(), units.size()));
}

Value ReadData(BigEndianReader& ioReader)
{
    const ByteSpan bytes = ReadBlock(ioReader);
    return Value::Adopt(KyDataCreate(nullptr, bytes.data(), bytes.size()));
}

}

// ReadScopes must succeed before the first CopyValue: it indexes the archive without decoding a
// value. CopyValue then decodes one entry of the current scope. An object met on the way makes its
// scope current while the client's initialize runs, which is expected to call CopyValue again for
// the object's own fields. Decoded objects stay in their scopes, so two references to one index
// give the same object.
struct OpaqueBzKeyedUnarchiver {
public:
    OpaqueBzKeyedUnarchiver(KyDataRef inData, const BzObjectDecoder& inDecoder)
        : fBytes(ToVector(BytesOf(KyDataGetBytePtr(inData), KyDataGetLength(inData))))
        , fDecoder(inDecoder)
    {
    }

    bool ReadScopes()
    {
        BigEndianReader reader(fBytes);
        const bool isSigned = reader.Read<FourCharCode>() == kArchiveSignature;
        const UInt32 count = reader.Read<UInt32>();
        // Scope 0 must exist because CopyValue starts there. Each scope takes at least the 4 bytes
        // of its entry count, so a count of 100 with fewer than 400 bytes left is refused before
        // resize allocates for it.
        if (!isSigned || count == 0 || !reader.Holds(count, sizeof(UInt32)))
            return false;
        fScopes.resize(count);
        for (Scope& scope : fScopes) {
            // Ok is tested on each round, so an entry count that is far too large stops where the
            // data ends.
            for (UInt32 left = reader.Read<UInt32>(); left > 0 && reader.Ok(); --left) {
                const std::string_view key = TextOf(ReadBlock(reader));
                // Key and value are views into fBytes and not copies. A key that occurs twice in a
                // scope keeps its later value.
                scope.entries[key] = ReadBlock(reader);
            }
        }
        return reader.Ok();
    }

    OSStatus CopyValue(KyStringRef inKey, KyTypeRef& outValue)
    {
        const auto& entries = fScopes[fCurrentScope].entries;
        const auto found = entries.find(Kybase::ToUTF8(inKey));
        if (found == entries.end())
            return kBzArchiveKeyNotFoundErr;
        // Depth 0 means that the call comes from outside and not from an initialize in progress,
        // so a new request begins. The first one has number 1, which keeps the 0 in failedRequest
        // from ever matching.
        if (fDepth == 0)
            ++fRequest;
        BigEndianReader reader(found->second);
        // Ownership passes to the caller. Each call reads through its own reader, so a nested call
        // does not move the position of the outer one.
        outValue = ReadValue(reader).Leak();
        return outValue != nullptr ? OSStatus(noErr) : OSStatus(kBzArchiveCorruptErr);
    }

private:
    struct Scope {
        std::map<std::string_view, ByteSpan> entries;
        Value object;
        UInt64 failedRequest = 0; ///< An object is tried once per request, however often the data names it.
    };

    Value ReadArray(BigEndianReader& ioReader)
    {
        auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        // The count is not used to reserve memory. If it is too large, ReadValue returns null once
        // the data runs out, and the loop ends there.
        for (UInt32 left = ioReader.Read<UInt32>(); left > 0; --left) {
            const Value value = ReadValue(ioReader);
            const KyIndex count = KyArrayGetCount(array);
            if (value == nullptr)
                return nullptr;
            KyArrayAppendValue(array, value);
            // An array that memory ran out for would be read short without a word.
            if (KyArrayGetCount(array) != count + 1)
                return nullptr;
        }
        return Value::Adopt(array.Leak());
    }

    Value ReadDictionary(BigEndianReader& ioReader)
    {
        auto dictionary = Adopted(
            KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        for (UInt32 left = ioReader.Read<UInt32>(); left > 0; --left) {
            const Value key = ReadValue(ioReader);
            const Value value = key != nullptr ? ReadValue(ioReader) : nullptr;
            if (value == nullptr)
                return nullptr;
            // Noted before the value is set: a repeated key replaces its value and adds nothing,
            // so only a key that was absent can show that memory ran out.
            const bool present = KyDictionaryContainsKey(dictionary, key);
            KyDictionarySetValue(dictionary, key, value);
            if (!present && !KyDictionaryContainsKey(dictionary, key))
                return nullptr;
        }
        return Value::Adopt(dictionary.Leak());
    }

    Value ReadObject(BigEndianReader& ioReader)
    {
        const UInt32 index = ioReader.Read<UInt32>();
        // Index 0 is the archive's own scope and never an object. Without both decoder functions
        // no object can be made, though plain values can still be read.
        if (index == 0 || index >= fScopes.size() || fDecoder.allocate == nullptr || fDecoder.initialize == nullptr)
            return nullptr;
        Scope& scope = fScopes[index];
        // Gives back an object that is complete or still being filled, or null if it has failed
        // during this request. A later request tries a failed object again. The reference to the
        // scope stays good through the recursion because fScopes is not resized after ReadScopes.
        if (scope.object != nullptr || scope.failedRequest == fRequest)
            return scope.object;

        // The object is entered before it is filled, so that what it holds may refer back to it.
        scope.object = Value::Adopt(fDecoder.allocate(fDecoder.info));
        // Makes the object's scope current for the calls that initialize makes, and restores the
        // old one afterwards.
        const ScopedValue inside(fCurrentScope, index);
        if (scope.object == nullptr || !fDecoder.initialize(scope.object, fDecoder.info)) {
            scope.object.Reset();
            scope.failedRequest = fRequest;
        }
        return scope.object;
    }

    Value ReadTagged(ValueTag inTag, BigEndianReader& ioReader)
    {
        switch (inTag) {
        case ValueTag::Null: return Value::Retain(kKyNull);
        case ValueTag::False: return Value::Retain(kKyBooleanFalse);
        case ValueTag::True: return Value::Retain(kKyBooleanTrue);
        case ValueTag::Integer: return ReadInteger(ioReader);
        case ValueTag::Real: return ReadReal(ioReader);
        case ValueTag::Date: return Value::Adopt(KyDateCreate(nullptr, ioReader.Read<Float64>()));
        case ValueTag::String: return ReadString(ioReader);
        case ValueTag::Data: return ReadData(ioReader);
        case ValueTag::Array: return ReadArray(ioReader);
        case ValueTag::Dictionary: return ReadDictionary(ioReader);
        case ValueTag::Object: return ReadObject(ioReader);
        }
        // A byte that matches no tag ends up here, and the null spoils the value that contains it.
        return nullptr;
    }

    Value ReadValue(BigEndianReader& ioReader)
    {
        // The count runs on through initialize and its calls to CopyValue, just as it does in the
        // archiver, and the same limit applies. It bounds the stack that nested data can use.
        const ScopedValue deeper(fDepth, fDepth + 1);
        const Value value =
            fDepth <= kDeepestArchiveNesting ? ReadTagged(ioReader.Read<ValueTag>(), ioReader) : nullptr;
        // Checked after the fact, so that a value put together from a read past the end is thrown
        // away.
        return ioReader.Ok() ? value : nullptr;
    }

    // The archive's own copy of the data, to which the scopes' keys and values point. It is const
    // because any change to it could leave those views dangling.
    const ByteVector fBytes;
    const BzObjectDecoder fDecoder;
    std::vector<Scope> fScopes;
    size_t fCurrentScope = 0;
    int fDepth = 0;
    UInt64 fRequest = 0;
};

BzKeyedUnarchiverRef BzKeyedUnarchiverCreate(KyDataRef inData, const BzObjectDecoder* inDecoder)
try {
    if (inData == nullptr)
        return nullptr;
    // Without a decoder, an empty one with null functions stands in, which ReadObject recognises.
    auto unarchiver =
        std::make_unique<OpaqueBzKeyedUnarchiver>(inData, inDecoder != nullptr ? *inDecoder : BzObjectDecoder {});
    return unarchiver->ReadScopes() ? unarchiver.release() : nullptr;
}
PX_CATCH(nullptr)

void BzKeyedUnarchiverDispose(BzKeyedUnarchiverRef inUnarchiver)
{
    delete inUnarchiver;
}

// The result is set to null before the lookup, so it is null after a missing key or a corrupt
// value. On success the caller owns it.
OSStatus BzKeyedUnarchiverCopyValue(BzKeyedUnarchiverRef inUnarchiver, KyStringRef inKey, KyTypeRef* outValue)
try {
    if (inUnarchiver == nullptr || inKey == nullptr || outValue == nullptr)
        return paramErr;
    *outValue = nullptr;
    return inUnarchiver->CopyValue(inKey, *outValue);
}
PX_CATCH(memFullErr)
