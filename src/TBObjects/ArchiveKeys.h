// Typed keys, and the writer and the reader that Encode and InitializeFromArchive are written with.
//
//     constexpr ArchiveKey<SInt16> kWidthKey { "PxWidth", "Placard_CantEncodeWidth", "Placard_CantDecodeWidth" };
//
//     return ArchiveWriter(inArchive).PutUnless(kWidthKey, fWidth, 0).Put(kTitleKey, fTitle).Status();
//     return ArchiveReader(inArchive).Get(kWidthKey, fWidth).Get(kTitleKey, fTitle).Status();
//
// Both keep their first failure, report it with the key's label, and do nothing from then on.
#pragma once

#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/PxArchive.h>

#include <optional>
#include <type_traits>

/// A key, the type that is stored under it, and the labels of its failures. Stored may be bool; SInt8 to SInt64,
/// float or double; PxRect, Rect or RGBColor, kept as text; or a string, data, array, dictionary or object reference.
template<typename Stored>
struct ArchiveKey {
    const char* name;
    const char* encodeLabel = nullptr;
    const char* decodeLabel = nullptr;
};

namespace Archiving {

template<typename T>
concept Number = std::is_signed_v<T>;

template<typename Stored>
using Decoded = std::conditional_t<std::is_pointer_v<Stored>, Ref<Stored>, Stored>;

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, bool inValue);
OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const PxRect& inValue);
OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const Rect& inValue);
OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const RGBColor& inValue);
OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, KyTypeRef inValue);

template<Number T>
OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, T inValue)
{
    return PxArchiveEncodeNumber(inArchive, inKey, NumberTypeOf<T>(), &inValue);
}

// A value of another type than the one asked for counts as absent.
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, bool& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, PxRect& ioValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Rect& ioValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, RGBColor& ioValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyTypeRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyStringRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyDataRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyArrayRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyDictionaryRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<PxObjectRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<ControlRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<MenuRef>& outValue);
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<WindowRef>& outValue);

template<Number T>
OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, T& outValue)
{
    return PxArchiveDecodeNumber(inArchive, inKey, NumberTypeOf<T>(), &outValue);
}

/// An archive and the first failure that was met in it. A failure is reported with the text given, which names the
/// condition that failed as the owner of the archive states it.
class Cursor {
public:
    explicit Cursor(PxArchiveRef inArchive, const char* inReportText = kDefaultReportText)
        : fArchive(inArchive)
        , fReportText(inReportText)
    {
    }

    static constexpr const char* kDefaultReportText = PX_REPORT_PREFIX "err == noErr";

    PxArchiveRef Archive() const { return fArchive; }
    [[nodiscard]] OSStatus Status() const { return fStatus; }

    /// Takes in the status of a step done by hand. Returns whether all is still well.
    bool Note(OSStatus inStatus, const char* inLabel);

private:
    PxArchiveRef fArchive;
    const char* fReportText;
    OSStatus fStatus = noErr;
};

}

class ArchiveWriter : public Archiving::Cursor {
public:
    using Cursor::Cursor;

    /// Writes a value as the key's type. A null reference is left out. A key or a text that Kybase cannot make is
    /// kybaseUnknownErr.
    template<typename Stored, typename Value>
    ArchiveWriter& Put(const ArchiveKey<Stored>& inKey, const Value& inValue)
    {
        if (Status() == noErr) {
            const auto stored = static_cast<Stored>(inValue);
            const auto name = MakeString(inKey.name);
            Note(name != nullptr ? Archiving::Encode(Archive(), name, stored) : OSStatus { kybaseUnknownErr },
                inKey.encodeLabel);
        }
        return *this;
    }

    template<typename Stored, typename Value>
    ArchiveWriter& PutIf(bool inCondition, const ArchiveKey<Stored>& inKey, const Value& inValue)
    {
        return inCondition ? Put(inKey, inValue) : *this;
    }

    /// Leaves the key out when the value is the default.
    template<typename Stored, typename Value>
    ArchiveWriter& PutUnless(
        const ArchiveKey<Stored>& inKey, const Value& inValue, const std::type_identity_t<Value>& inDefault)
    {
        return PutIf(!(inValue == inDefault), inKey, inValue);
    }
};

class ArchiveReader : public Archiving::Cursor {
public:
    using Cursor::Cursor;

    /// Reads a key into a field, which keeps its value when the key is absent.
    template<typename Stored, typename Field>
    ArchiveReader& Get(const ArchiveKey<Stored>& inKey, Field& ioField)
    {
        if constexpr (std::is_same_v<Field, Archiving::Decoded<Stored>>)
            Read(inKey, ioField);
        else if (Stored value {}; Read(inKey, value))
            ioField = static_cast<Field>(value);
        return *this;
    }

    /// As Get, but an absent key is a failure.
    template<typename Stored, typename Field>
    ArchiveReader& Require(const ArchiveKey<Stored>& inKey, Field& outField)
    {
        if (Archiving::Decoded<Stored> value {}; Read(inKey, value))
            outField = static_cast<Field>(value);
        else
            Note(pxArchiveKeyNotAvailableErr, inKey.decodeLabel);
        return *this;
    }

    /// The value of a key that may be absent: a Ref for a reference, otherwise an optional.
    template<typename Stored>
    auto Find(const ArchiveKey<Stored>& inKey)
    {
        Archiving::Decoded<Stored> value {};
        const bool found = Read(inKey, value);
        if constexpr (std::is_pointer_v<Stored>)
            return value;
        else
            return found ? std::optional(value) : std::nullopt;
    }

private:
    template<typename Stored>
    bool Read(const ArchiveKey<Stored>& inKey, Archiving::Decoded<Stored>& ioValue)
    {
        if (Status() != noErr)
            return false;
        const auto name = MakeString(inKey.name);
        const OSStatus status = name != nullptr ? Archiving::Decode(Archive(), name, ioValue) : OSStatus { memFullErr };
        return status != pxArchiveKeyNotAvailableErr && Note(status, inKey.decodeLabel);
    }
};
