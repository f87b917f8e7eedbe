// Handing a stored parameter out, in its own type or in another.
#pragma once

#include "Support/Numeric.h"

#include <Plexa/Events.h>

#include <algorithm>
#include <cstring>

struct StoredValue {
    EventParamType type;
    UInt32 size;
    const void* data;
};

/// Where a reader wants a value. Any of the three pointers may be null.
struct ParameterOutput {
    EventParamType* type;
    UInt32* size;
    UInt32 bufferSize;
    void* buffer;

    void Describe(EventParamType inType, UInt32 inSize) const
    {
        StoreIfWanted(type, inType);
        StoreIfWanted(size, inSize);
    }

    /// Copies what fits, and reports the whole size.
    void Write(const StoredValue& inValue) const
    {
        Describe(inValue.type, inValue.size);
        if (buffer != nullptr)
            std::memcpy(buffer, inValue.data, std::min(inValue.size, bufferSize));
    }
};

/// Whether values of the type are Kybase objects.
bool IsKyDataType(EventParamType inType);

/// Tries the toolbox's own conversions, then the coercions of the inter-application event library.
/// A failure leaves the output untouched.
OSStatus ConvertParameter(const StoredValue& inValue, EventParamType inDesiredType, const ParameterOutput& inOutput);
