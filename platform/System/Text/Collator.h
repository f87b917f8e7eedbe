// Dictionary order, as the user's language has it.
#pragma once

#include "Kybase/I18nLibrary.h"
#include "Support/Ref.h"

#include <string_view>

class Collator {
public:
    /// A null locale is the user's.
    Collator(const char* inLocale, UColAttributeValue inStrength)
    {
        // The "C" locale would sort by code point.
        const bool isPlain =
            inLocale == nullptr && std::string_view(Kybase::Unicode::uloc_getDefault()).ends_with("POSIX");
        UErrorCode status = U_ZERO_ERROR;
        fCollator.Reset(Kybase::I18n::ucol_open(isPlain ? "" : inLocale, &status));
        Set(UCOL_STRENGTH, inStrength);
    }

    void Set(UColAttribute inAttribute, UColAttributeValue inValue)
    {
        UErrorCode status = U_ZERO_ERROR;
        Kybase::I18n::ucol_setAttribute(fCollator, inAttribute, inValue, &status);
    }

    /// -1, 0 or 1.
    int Compare(std::u16string_view inFirst, std::u16string_view inSecond) const
    {
        if (fCollator == nullptr)
            return (inFirst > inSecond) - (inFirst < inSecond);
        return Kybase::I18n::ucol_strcoll(fCollator, inFirst.data(), inFirst.size(), inSecond.data(), inSecond.size());
    }

private:
    Owned<UCollator*, Kybase::I18n::ucol_close> fCollator;
};
