// The writing of keyed archives.

#include <Platform/KeyedArchiver.h>
#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>

#include "Kybase/Objects.h"
#include "Kybase/Strings.h"
#include "Services/Archiver/ArchiveFormat.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <map>

// Collects encoded values in memory, sorted into scopes, and appends the whole archive to the
// output in one go when it is finished. Encode turns a value into bytes through the recursive
// WriteValue and files them under their key in the current scope. An unknown kind of object gets a
// scope of its own, and the client's handler fills it by calling Encode again while that scope is
// current. After Finish the output is let go, and further calls to Encode fail with paramErr.
struct OpaqueBzKeyedArchiver {
public:
    OpaqueBzKeyedArchiver(KyMutableDataRef ioData, BzEncodeObjectProcPtr inEncodeObject, void* inInfo)
        : fOutput(Retained(ioData))
        , fEncodeObject(inEncodeObject)
        , fInfo(inInfo)
    {
    }

    OSStatus Encode(KyStringRef inKey, KyTypeRef inValue)
    {
        if (fOutput == nullptr)
            return paramErr;
        // A value that is not written whole leaves no scope of its objects behind, so that a later value that holds
        // one of them writes it anew.
        const size_t scopes = fScopes.size();
        // Encode nests through the object handler, and each level undoes only the scopes added
        // since it began. A handler may thus survive one value that fails and go on to encode
        // others.
        try {
            BigEndianWriter writer;
            if (WriteValue(writer, inValue)) {
                // The scope is looked up by index after the value is written, since writing may
                // grow fScopes and move its elements. A key that is used twice keeps the later
                // value.
                fScopes[fCurrentScope].entries[Kybase::ToUTF8(inKey)] = writer.Take();
                return noErr;
            }
        } catch (const std::bad_alloc&) {
            DropScopesFrom(scopes);
            throw;
        }
        DropScopesFrom(scopes);
        return kBzArchiveUnsupportedValueErr;
    }

    void Finish()
    {
        if (fOutput == nullptr)
            return;
        BigEndianWriter writer;
        // The count of scopes is known only now, which is why nothing reaches the output earlier.
        // An archive without values is 12 bytes: the signature, a count of 1 and an entry count of
        // 0.
        writer.Write<FourCharCode>(kArchiveSignature).Write<UInt32>(fScopes.size());
        for (const Scope& scope : fScopes) {
            writer.Write<UInt32>(scope.entries.size());
            for (const auto& [key, value] : scope.entries) {
                WriteBlock(writer, BytesOf(key));
                WriteBlock(writer, value);
            }
        }
        KyDataAppendBytes(fOutput, writer.Bytes().data(), writer.Position());
        // Marks the archive as finished, so a second Finish appends nothing. Replacing the scopes
        // also releases the objects they held.
        fOutput.Reset();
        fScopeOfObject.clear();
        fScopes.assign(1, {});
    }

private:
    struct Scope {
        Ref<KyTypeRef> object; ///< Held, so that no other object comes to have its address.
        std::map<std::string, ByteVector> entries;
    };

    // Both collections are cut at the same index, so that no object in the map points at a scope
    // that is gone. Scopes are only ever added at the end, so those from inFirst on are exactly
    // the ones added since.
    void DropScopesFrom(size_t inFirst)
    {
        fScopes.erase(fScopes.begin() + static_cast<std::ptrdiff_t>(inFirst), fScopes.end());
        std::erase_if(fScopeOfObject, [inFirst](const auto& inEntry) { return inEntry.second >= inFirst; });
    }

    static void WriteNumber(BigEndianWriter& ioWriter, KyNumberRef inNumber)
    {
        const bool isReal = KyNumberIsFloatType(inNumber);
        // Holds either a Float64 or an SInt64, since both fill 64 bits; the tag tells the reader
        // which. The original number type goes along so that the reader can restore a narrower
        // number.
        UInt64 bits = 0;
        KyNumberGetValue(inNumber, isReal ? kKyNumberFloat64Type : kKyNumberSInt64Type, &bits);
        ioWriter.Write<ValueTag>(isReal ? ValueTag::Real : ValueTag::Integer)
            .Write<UInt8>(KyNumberGetType(inNumber))
            .Write<UInt64>(bits);
    }

    static void WriteString(BigEndianWriter& ioWriter, KyStringRef inString)
    {
        ioWriter.Write<ValueTag>(ValueTag::String).Write<UInt32>(KyStringGetLength(inString));
        // Units are written one by one to fix their byte order, and an unpaired surrogate
        // survives, which it might not in UTF-8. "ab" takes 9 bytes: tag, count 2 and two units.
        for (const char16_t unit : Kybase::View(inString))
            ioWriter.Write<UInt16>(unit);
    }

    static void WriteData(BigEndianWriter& ioWriter, KyDataRef inData)
    {
        WriteBlock(
            ioWriter.Write<ValueTag>(ValueTag::Data), BytesOf(KyDataGetBytePtr(inData), KyDataGetLength(inData)));
    }

    // The containers are copied first: encoding an object runs its handlers, which may change them. A copy that memory
    // is too short for throws: written empty, the container would lose its values unseen.
    bool WriteArray(BigEndianWriter& ioWriter, KyArrayRef inArray)
    {
        const auto array = Kybase::Made(KyArrayCreateCopy(nullptr, inArray));
        ioWriter.Write<ValueTag>(ValueTag::Array).Write<UInt32>(KyArrayGetCount(array));
        for (KyIndex i = 0; i < KyArrayGetCount(array); ++i) {
            // The count is already written at this point, so a failing element spoils the whole
            // array. The half-written bytes vanish with the writer in Encode.
            if (!WriteValue(ioWriter, KyArrayGetValueAtIndex(array, i)))
                return false;
        }
        return true;
    }

    bool WriteDictionary(BigEndianWriter& ioWriter, KyDictionaryRef inDictionary)
    {
        const auto dictionary = Kybase::Made(KyDictionaryCreateCopy(nullptr, inDictionary));
        std::vector<KyTypeRef> keys(KyDictionaryGetCount(dictionary));
        KyDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
        ioWriter.Write<ValueTag>(ValueTag::Dictionary).Write<UInt32>(keys.size());
        // Keys go through WriteValue like the values, so a key need not be a string. Each key is
        // directly followed by its value, and the first failure ends the walk.
        return std::ranges::all_of(keys, [&](KyTypeRef inKey) {
            return WriteValue(ioWriter, inKey) && WriteValue(ioWriter, KyDictionaryGetValue(dictionary, inKey));
        });
    }

    bool WriteObject(BigEndianWriter& ioWriter, KyTypeRef inObject)
    {
        // Objects are told apart by address, not by equality. The index is that of the scope about
        // to be added: with only the archive's own scope 0 present, the first object gets 1. It is
        // entered before the handler runs, so an object that leads back to itself writes a
        // reference instead of recursing forever.
        const auto [entry, isNew] = fScopeOfObject.try_emplace(inObject, fScopes.size());
        ioWriter.Write<ValueTag>(ValueTag::Object).Write<UInt32>(entry->second);
        if (!isNew)
            return true;
        fScopes.push_back({ Ref<KyTypeRef>::Retain(inObject) });
        // While this lives, the handler's calls to Encode file their values in the object's scope;
        // the previous scope returns on every way out.
        const ScopedValue inside(fCurrentScope, entry->second);
        if (fEncodeObject != nullptr && fEncodeObject(inObject, fInfo))
            return true;
        // Only the map entry goes here; the failure travels up to Encode, which drops the scope
        // itself.
        fScopeOfObject.erase(inObject);
        return false;
    }

    bool WriteValue(BigEndianWriter& ioWriter, KyTypeRef inValue)
    {
        // The depth is a member and not an argument, so it keeps counting through a handler that
        // calls Encode. The outermost value has depth 1, and depth 512 is the last one accepted.
        const ScopedValue deeper(fDepth, fDepth + 1);
        if (inValue == nullptr || fDepth > kDeepestArchiveNesting)
            return false;
        const KyTypeID type = KyGetTypeID(inValue);
        if (type == KyArrayGetTypeID())
            return WriteArray(ioWriter, static_cast<KyArrayRef>(inValue));
        if (type == KyDictionaryGetTypeID())
            return WriteDictionary(ioWriter, static_cast<KyDictionaryRef>(inValue));

        if (type == KyStringGetTypeID())
            WriteString(ioWriter, static_cast<KyStringRef>(inValue));
        else if (type == KyNumberGetTypeID())
            WriteNumber(ioWriter, static_cast<KyNumberRef>(inValue));
        else if (type == KyDataGetTypeID())
            WriteData(ioWriter, static_cast<KyDataRef>(inValue));
        else if (type == KyDateGetTypeID())
            ioWriter.Write<ValueTag>(ValueTag::Date)
                .Write<Float64>(KyDateGetAbsoluteTime(static_cast<KyDateRef>(inValue)));
        else if (type == KyBooleanGetTypeID())
            ioWriter.Write<ValueTag>(inValue == kKyBooleanTrue ? ValueTag::True : ValueTag::False);
        else if (inValue == kKyNull)
            ioWriter.Write<ValueTag>(ValueTag::Null);
        else
            return WriteObject(ioWriter, inValue);
        return true;
    }

    Ref<KyMutableDataRef> fOutput; ///< Null once the archive is finished.
    BzEncodeObjectProcPtr fEncodeObject;
    void* fInfo;
    std::vector<Scope> fScopes { Scope() };
    std::map<KyTypeRef, size_t> fScopeOfObject;
    size_t fCurrentScope = 0;
    int fDepth = 0;
};

BzKeyedArchiverRef BzKeyedArchiverCreate(KyMutableDataRef ioData, BzEncodeObjectProcPtr inEncodeObject, void* inInfo)
try {
    return ioData != nullptr ? new OpaqueBzKeyedArchiver(ioData, inEncodeObject, inInfo) : nullptr;
}
PX_CATCH(nullptr)

void BzKeyedArchiverDispose(BzKeyedArchiverRef inArchiver)
{
    // Does not finish the archive: without an earlier BzKeyedArchiverFinish the output stays as it
    // was.
    delete inArchiver;
}

// Running out of memory becomes memFullErr, by which time Encode has already dropped the
// unfinished scopes.
OSStatus BzKeyedArchiverEncode(BzKeyedArchiverRef inArchiver, KyStringRef inKey, KyTypeRef inValue)
try {
    return inArchiver != nullptr && inKey != nullptr ? inArchiver->Encode(inKey, inValue) : paramErr;
}
PX_CATCH(memFullErr)

void BzKeyedArchiverFinish(BzKeyedArchiverRef inArchiver)
try {
    if (inArchiver != nullptr)
        inArchiver->Finish();
}
PX_CATCH()
