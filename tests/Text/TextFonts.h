// Fonts that the text tests set plain text in.
#pragma once

#include <Platform/Platform.h>

#include <string>
#include <utility>
#include <vector>

/// The system face, plain and bold, and faces of other families with and without kerning, ligatures and tables of
/// their own, each with a name for messages; those not installed are left out.
std::vector<std::pair<std::string, RunaFontID>> PlainTextFonts();
