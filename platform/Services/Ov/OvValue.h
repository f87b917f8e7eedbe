// What a descriptor holds: bytes of a type, or a list, a record or an event of further values.
#pragma once

#include <Platform/OvDescriptors.h>

#include "System/Bytes.h"

#include <cstring>
#include <optional>

struct OvValue {
    DescType type = typeNull;
    ByteVector bytes;
    std::vector<OvValue> items;
    std::vector<OvValue> attributes;
    OvKeyword keyword = typeWildCard; ///< Under which the value lies in a record or an event.

    /// A list, record or event is read from its flattened form; nothing when that is damaged.
    static std::optional<OvValue> FromData(DescType inType, ByteSpan inData);

    template<typename T>
    static OvValue Of(DescType inType, const T& inScalar)
    {
        return { inType, ToVector(BytesOf(&inScalar, sizeof inScalar)) };
    }

    /// Nothing unless the bytes are just as many as a T has.
    template<typename T>
    std::optional<T> As() const
    {
        if (bytes.size() != sizeof(T))
            return std::nullopt;
        T scalar;
        memcpy(&scalar, bytes.data(), sizeof scalar);
        return scalar;
    }

    bool HasKeywords() const { return type == typeOvRecord || type == typeOrvelEvent; }
    bool HasItems() const { return HasKeywords() || type == typeOvList; }

    /// The bytes, or the flattened form.
    ByteVector Data() const;
};

struct OpaqueOvDataStorage : OvValue { };

/// Null when there is no member under the keyword.
const OvValue* FindMember(const std::vector<OvValue>& inMembers, OvKeyword inKeyword);
void PutMember(std::vector<OvValue>& ioMembers, OvKeyword inKeyword, OvValue inValue);

/// A descriptor for the caller to dispose of.
OvDesc MakeDescriptor(OvValue inValue);

std::optional<OvValue> Coerce(const OvValue& inValue, DescType inToType);
