// The help tag that a design file gives a window, a view or a menu item.
#pragma once

#include <Plexa/HelpTags.h>

/// A tag of the texts, either of which may be null; it shows over the whole object.
inline HMHelpContentRec MakeHelpContent(KyStringRef inText, KyStringRef inExtendedText, HMTagDisplaySide inSide)
{
    const auto content = [](KyStringRef inContent) {
        return HMHelpContent { inContent != nullptr ? kHMKyStringContent : kHMNoContent, { inContent } };
    };
    return { kHMHelpVersion, {}, inSide, { content(inText), content(inExtendedText) } };
}
