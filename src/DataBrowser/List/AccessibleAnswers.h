// The answers that the list's accessibility elements give in their events: strings, role descriptions and names.
#pragma once

#include "Accessibility/AccessibilityInternal.h"
#include "Support/KyValues.h"

#include <Plexa/AccessibilityEvents.h>

#include <initializer_list>

inline void AppendAccessibleNames(KyMutableArrayRef ioNames, std::initializer_list<const char*> inNames)
{
    for (const char* name : inNames)
        KyArrayAppendValue(ioNames, MakeString(name).Get());
}

inline OSStatus AnswerAccessibleString(EventRef ioEvent, const char* inText)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, KyStringRef(MakeString(inText)));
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
