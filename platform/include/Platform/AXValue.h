// Geometry wrapped as a Kybase object, the way accessibility attributes carry it.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const struct __AXValue* AXValueRef;

typedef UInt32 AXValueType;
enum PX_TYPED(AXValueType) {
    kAXValueIllegalType = 0,
    kAXValueDwPointType = 1,
    kAXValueDwSizeType = 2,
    kAXValueDwRectType = 3,
    kAXValueKyRangeType = 4,
    kAXValueAXErrorType = 5,
};

/// The attributes of a run of an attributed string that a text element answers, and the keys of its font.
#define kAXFontTextAttribute KYSTR("AXFontText")
#define kAXForegroundColorTextAttribute KYSTR("AXForegroundColorText")
#define kAXUnderlineTextAttribute KYSTR("AXUnderlineText")
#define kAXFontNameKey KYSTR("AXFontName")
#define kAXFontFamilyKey KYSTR("AXFontFamily")
#define kAXFontSizeKey KYSTR("AXFontSize")

/// The values of kAXUnderlineTextAttribute.
enum PX_TYPED(SInt32) {
    kAXUnderlineStyleNone = 0,
    kAXUnderlineStyleSingle = 1,
    kAXUnderlineStyleDouble = 9,
};

PLEXA_EXPORT KyTypeID AXValueGetTypeID(void);

/// Wraps a copy of a value, for the caller to release; NULL for an unknown type.
PLEXA_EXPORT AXValueRef AXValueCreate(AXValueType inType, const void* inValue);

/// kAXValueIllegalType for any other kind of object.
PLEXA_EXPORT AXValueType AXValueGetType(AXValueRef inValue);

/// Copies the value out; false when it is not of that type.
PLEXA_EXPORT Boolean AXValueGetValue(AXValueRef inValue, AXValueType inType, void* outValue);

PX_END_C
