// What the shaper reads of a font's layout tables.
#pragma once

#include "Support/Ref.h"

#include <Platform/DwTypes.h>

#include <hb.h>

#include <optional>

namespace Text {

/// The lookups of a table (GSUB or GPOS) that shaping in a script and direction applies, plain text as Latin without
/// contextual alternates, the fraction features' lookups only when asked.
Owned<hb_set_t*, hb_set_destroy> PlannedLookups(
    DwFontRef inFont, UInt32 inTable, UInt32 inScript, bool inIsRightToLeft, bool inCountsFractions);

/// For plain left-to-right text of printable Basic Latin in the font, shaped without features: the most that
/// shaping adds to any glyph's own advance, in ems. None when shaping may set those characters as other than their
/// own glyphs, one each, or may widen them by more than the positioning lookups' values.
std::optional<float> BasicLatinWidening(DwFontRef inFont);

}
