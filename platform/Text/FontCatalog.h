// The installed faces and their families. The system font is found without asking fontconfig where that can be done;
// the rest of the catalogue is read when it is first needed.
#pragma once

#include "Dwend/Font.h"

#include <Platform/Fonts.h>

#include <atomic>
#include <string>
#include <vector>

namespace Text {

constexpr char kSystemFamilyName[] = "Orvel Sans";
/// The families that stand behind every other.
constexpr const char* kFallbackFamilyNames[] = { "DejaVu Sans", "DejaVu Serif" };
/// The style bits that a face can carry itself.
constexpr Style kIntrinsicStyles = kFaceBold | kFaceItalic | kFaceCondense | kFaceExtend;

struct Face {
    /// Opens the face on first use; null when its file cannot be read.
    DwFontRef Font() const;

    FMFont id = kInvalidFont;
    FMFontFamily family = kInvalidFontFamily;
    Style style = kFacePlain;
    /// How far its weight lies from the ordinary or the bold one.
    int weightDistance = 0;
    std::string familyName;
    std::string styleName;
    std::string postScriptName;
    std::string path;
    int index = 0;
    /// Whether its glyphs are in colour, such as those of emoji.
    bool hasColour = false;

    mutable std::atomic<DwFontRef> opened = nullptr;
};

struct Family {
    FMFontFamily id;
    std::string name;
    std::vector<const Face*> faces;
};

/// The font of a face chosen to set text in: one that has been opened before, or the system face, which is always
/// installed. Throws std::bad_alloc when it cannot be opened, since memory ran short then; the next use opens it.
DwFontRef OpenedFont(const Face& inFace);

/// In the order of their names.
const std::vector<Family>& AllFamilies();

/// The face of the system font that is nearest to a style.
const Face& SystemFace(Style inStyle = kFacePlain);
/// These give null when there is no such face.
const Face* FaceWithID(FMFont inID);
const Face* FaceWithPostScriptName(std::string_view inName);
const Face* FaceOf(DwFontRef inFont);
const Face* NearestFace(FMFontFamily inFamily, Style inStyle);
/// Case is ignored; kInvalidFontFamily when there is none.
FMFontFamily FamilyNamed(const std::string& inName);
/// The listed family that the font configuration chooses for a kind of font, such as "serif"; kInvalidFontFamily
/// when it chooses none that is listed.
FMFontFamily FamilyForKind(const char* inKind);

/// How a character asks to be shown: as an emoji, in colour where a face has it so, or as text.
enum class Presentation : UInt8 {
    kText,
    kEmoji
};
/// That of a character followed by another, 0 at the end: emoji presentation by default, or asked for with a variation
/// selector after it.
Presentation PresentationOf(UTF32Char inCharacter, UTF32Char inNext);

/// A font that has the character, as near in style to the given one as can be; null when none has. An emoji is taken
/// from a face of colour glyphs first.
DwFontRef FallbackFor(UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation = Presentation::kText);

}
