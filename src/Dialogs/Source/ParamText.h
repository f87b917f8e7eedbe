// The four parameter texts that stand for the citations "^0" to "^3" in the texts of dialogs, alerts and static
// text views.
#pragma once

#include <Platform/Base.h>

/// How many parameter texts there are.
constexpr SInt16 kParamTextCount = 4;

/// The stored text of a citation, as a handle to a length-prefixed string that the store keeps; null when none is
/// stored or the index is not 0 to 3.
StringHandle GetParamTextString(SInt16 inIndex);

/// Leaves no text stored, without disposing of the handles: a caller may still hold one that it was given.
void ForgetParamTexts();
