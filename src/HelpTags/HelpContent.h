// The text of a help tag's content.
#pragma once

#include <Plexa/HelpTags.h>

/// The text of one slot, which the caller releases, or null when it has none.
KyStringRef CreateHelpText(const HMHelpContentRec* inContent, UInt32 inSlot);
