// Dictionary order, as the user's language has it.
#pragma once

#include <unicode/ucol.h>

#include <string_view>

class Collator {
public:
    /// A null locale is the user's.
    Collator(const char* inLocale, UColAttributeValue inStrength)
    {
        // The "C" locale would sort by code point.
        const bool isPlain = inLocale == nullptr && std::string_view(uloc_getDefault()).ends_with("POSIX");
        UErrorCode status = U_ZERO_ERROR;
        fCollator.adoptInstead(ucol_open(isPlain ? "" : inLocale, &status));
        Set(UCOL_STRENGTH, inStrength);
    }

    void Set(UColAttribute inAttribute, UColAttributeValue inValue)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucol_setAttribute(fCollator.getAlias(), inAttribute, inValue, &status);
    }

    /// -1, 0 or 1.
    int Compare(std::u16string_view inFirst, std::u16string_view inSecond) const
    {
        if (fCollator.isNull())
            return (inFirst > inSecond) - (inFirst < inSecond);
        return ucol_strcoll(fCollator.getAlias(), inFirst.data(), inFirst.size(), inSecond.data(), inSecond.size());
    }

private:
    icu::LocalUCollatorPointer fCollator;
};
