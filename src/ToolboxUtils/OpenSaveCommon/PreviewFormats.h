// The short texts for sizes and dates in the preview of the open and save panels.
#pragma once

#include <Platform/DateTime.h>
#include <Platform/KyBase.h>

/// A size in the largest unit that it fills; a negative one counts as 0. The caller releases the string.
void CopyFormatBytes(SInt64 inValue, KyStringRef* outString);

/// A date and a time, or for today and yesterday that word and the time. The caller releases it; it may be null.
KyStringRef CreateFormattedDateTimeAttribute(KyAbsoluteTime inTime);

bool IsValidUTCDateTime(UTCDateTime inDateTime);
