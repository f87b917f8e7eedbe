// What the shaper reads of a font's layout tables.
#pragma once

#include "Dwend/ShapingLibrary.h"
#include "Support/Ref.h"

#include <Platform/DwTypes.h>

#include <hb.h>

#include <array>
#include <optional>

namespace Text {

/// The lookups of a table (GSUB or GPOS) that shaping in a script and direction applies, plain text as Latin without
/// contextual alternates, the fraction features' lookups only when asked.
Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> PlannedLookups(
    DwFontRef inFont, UInt32 inTable, UInt32 inScript, bool inIsRightToLeft, bool inCountsFractions);

/// By Basic Latin character, in ems: 0 for those that are not printable or that the font lacks.
using BasicLatinWidths = std::array<float, 0x80>;

/// For plain left-to-right text of printable Basic Latin in the font, shaped without features: the widest that each
/// character's glyph is set, its own advance with the most that the positioning lookups add to it among those
/// characters. None when shaping may set those characters as other than their own glyphs, one each, or may widen
/// them by more than the lookups' values.
const std::optional<BasicLatinWidths>& WidestBasicLatinWidths(DwFontRef inFont);

}
