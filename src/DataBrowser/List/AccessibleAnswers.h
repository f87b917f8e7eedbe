// The answers that the list's accessibility elements give in their events: strings, role descriptions and names.
#pragma once

#include "Accessibility/AccessibilityInternal.h"
#include "Support/KyValues.h"

#include <Plexa/AccessibilityEvents.h>

#include <initializer_list>
#include <new>

// An answer that memory runs out for throws, and the event answers the failure: a list of children, rows or names
// short of an entry, or a role without its text, would be taken for the truth.

/// A new array for an answer.
inline Ref<KyMutableArrayRef> NewAccessibleArray()
{
    Ref<KyMutableArrayRef> array = MakeMutableArray();
    if (array == nullptr)
        throw std::bad_alloc();
    return array;
}

/// Appends a value that could be made.
inline void AppendAccessibleValue(KyMutableArrayRef ioArray, KyTypeRef inValue)
{
    if (inValue == nullptr || !AppendValue(ioArray, inValue))
        throw std::bad_alloc();
}

inline void AppendAccessibleNames(KyMutableArrayRef ioNames, std::initializer_list<const char*> inNames)
{
    for (const char* name : inNames)
        AppendAccessibleValue(ioNames, MakeString(name).Get());
}

inline OSStatus AnswerAccessibleString(EventRef ioEvent, const char* inText)
{
    const Ref<KyStringRef> text = MakeString(inText);
    if (text == nullptr)
        throw std::bad_alloc();
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, KyStringRef(text));
}

/// Unanswered when the platform has no description.
inline OSStatus AnswerAccessibleRoleDescription(EventRef ioEvent, const char* inRole, const char* inSubrole = nullptr)
{
    const Ref<KyStringRef> description = Adopted(PxCopyAccessibilityRoleDescription(
        MakeString(inRole), inSubrole != nullptr ? KyStringRef(MakeString(inSubrole)) : nullptr));
    if (description == nullptr)
        return eventNotHandledErr;
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, KyStringRef(description));
}
