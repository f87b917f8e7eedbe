// The fonts that the font panel offers: the installed families in the order of their names, each with its faces.
#pragma once

#include <Platform/RunaFonts.h>

#include <string>
#include <vector>

struct FontFace {
    std::string name; ///< UTF-8, as "Bold Italic".
    RunaFontID font = kInvalidFont;
    FMFontStyle style = 0; ///< The style bits that the face carries itself.
};

struct FontFamily {
    std::string name;            ///< UTF-8.
    std::vector<FontFace> faces; ///< The plain face first, then bold, italic and the rest by name.
};

/// Every family whose name does not begin with '.' or '%', which mark families that are not for users.
std::vector<FontFamily> ListFontFamilies();
