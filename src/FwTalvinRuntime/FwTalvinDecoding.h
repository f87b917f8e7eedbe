// Reads of a design file's keys into fields of any width, keeping the field's value when the key is absent.
#pragma once

#include "FwTalvinRuntime/FwXParser/FwXDecoder.h"
#include "Support/KyValues.h"

#include <type_traits>

/// An integer key; the field keeps the low bits that it has room for.
template<typename T>
void DecodeIntInto(FwXDecoderRef inDecoder, const char* inKey, T& ioField)
{
    ioField = static_cast<T>(FwXDecoderDecodeInt(inDecoder, MakeString(inKey), static_cast<SInt32>(ioField)));
}

template<typename T>
void DecodeUnsignedInto(FwXDecoderRef inDecoder, const char* inKey, T& ioField)
{
    ioField = static_cast<T>(FwXDecoderDecodeUnsignedInt(inDecoder, MakeString(inKey), static_cast<UInt32>(ioField)));
}

/// Into a one-byte Boolean or a flag of any width, as 1 or 0.
template<typename T>
void DecodeBooleanInto(FwXDecoderRef inDecoder, const char* inKey, T& ioField)
{
    ioField = static_cast<T>(FwXDecoderDecodeBoolean(inDecoder, MakeString(inKey), ioField != 0) != 0);
}

inline void DecodeFloatInto(FwXDecoderRef inDecoder, const char* inKey, float& ioField)
{
    ioField = FwXDecoderDecodeFloat(inDecoder, MakeString(inKey), ioField);
}
