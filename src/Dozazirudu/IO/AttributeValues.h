// An attribute's value read from and set on an attribute object, through the value buffer.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"

/// Stores the value when the attribute is on.
template<typename T>
bool GetObjectValue(const CAttrObject* inObject, UInt32 inTag, T* outValue)
{
    TAttrValueBuffer buffer {};
    if (!inObject->GetAttributeValue(inTag, buffer.data()))
        return false;
    *outValue = AttrBufferValue<T>(buffer.data());
    return true;
}

template<typename T>
void SetObjectValue(CAttrObject* ioObject, UInt32 inTag, const T& inValue)
{
    TAttrValueBuffer buffer {};
    SetAttrBufferValue(buffer.data(), inValue);
    ioObject->SetAttributeValue(inTag, buffer.data());
}
