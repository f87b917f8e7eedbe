// The table of theme fonts.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "Text/LexorFont.h"

#include <Platform/DwColor.h>
#include <Platform/DwStyle.h>
#include <Platform/Scripts.h>
#include <Platform/Velmora.h>

#include <map>
#include <mutex>

using namespace Text;

namespace {

struct ThemeFont {
    UInt32 id;
    SInt16 size;
    Style style = kFacePlain;
    /// Set off from the surface behind it by a light line below the letters.
    bool isEtched = false;
};

constexpr ThemeFont kThemeFonts[] = {
    { 0, 13 },                     // system
    { 1, 11 },                     // small system
    { 2, 11, kFaceBold },          // small emphasized system
    { 3, 13 },                     // views
    { 4, 13, kFaceBold },          // emphasized system
    { 5, 13 },                     // application
    { 6, 10 },                     // label
    { 7, 9 },                      // detail
    { 8, 9, kFaceBold },           // emphasized detail
    { 100, 14 },                   // menu title
    { 101, 14 },                   // menu item
    { 102, 14 },                   // menu item mark
    { 103, 14 },                   // menu item command key
    { 104, 13 },                   // window title
    { 105, 13 },                   // push button
    { 106, 11 },                   // utility window title
    { 107, 13, kFaceBold },        // alert header
    { 108, 11, kFacePlain, true }, // toolbar
    { 109, 9 },                    // mini system
    { 1001, 14, kFaceBold },       // application menu title
    { 1004, 14 },                  // menu item that the port's font cannot show
};

constexpr ItemCount kOwnFontIndex = 1;
constexpr SInt16 kEtchDepth = 1;

const ThemeFont& Lookup(UInt32 inID)
{
    const auto* found = std::ranges::find(kThemeFonts, inID, &ThemeFont::id);
    return found != std::end(kThemeFonts) ? *found : kThemeFonts[0];
}

/// A theme font of a script as port text: a family's name, a size and a style.
struct PortFont {
    Str255 name;
    SInt16 size;
    Style style;
};

/// The port fonts that have been set, by theme font id and script. Their nodes stay where they are, so that a name
/// lent out stays readable.
struct SetPortFonts {
    std::mutex lock;
    std::map<std::pair<UInt32, ScriptCode>, PortFont> fonts;
};

SetPortFonts& PortFonts()
{
    static Immortal<SetPortFonts> sFonts;
    return *sFonts;
}

const Face* FallbackAt(UInt32 inID, ItemCount inIndex)
{
    const Style style = Lookup(inID).style;
    if (inIndex == kOwnFontIndex)
        return &SystemFace(style);
    const size_t position = size_t(inIndex) - kOwnFontIndex - 1;
    return position < std::size(kFallbackFamilyNames) ? NearestFace(FamilyNamed(kFallbackFamilyNames[position]), style)
                                                      : nullptr;
}

}

float VelmoraGetFontSize(UInt32 inFontID, TextEncoding)
try {
    return Lookup(inFontID).size;
}
PX_CATCH(float {})
LxFontSymbolicTraits VelmoraGetFontTraits(UInt32 inFontID, TextEncoding)
try {
    return TraitsOfStyle(Lookup(inFontID).style);
}
PX_CATCH(LxFontSymbolicTraits {})

DwStyleRef VelmoraGetFontDwStyleRef(UInt32 inFontID, TextEncoding, VelmoraStyleState inState)
try {
    if (!Lookup(inFontID).isEtched || inState == kVelmoraStyleInactive)
        return nullptr;
    static constexpr float kEtchGray[] = { 1, 0.5f };
    static const DwStyleRef sEtched = DwStyleCreateShadow(
        { 0, -kEtchDepth }, 0, Adopted(DwColorCreate(Adopted(DwColorSpaceCreateDeviceGray()), kEtchGray)));
    return sEtched;
}
PX_CATCH(nullptr)

void VelmoraGetFontShadowOutsets(UInt32 inFontID, TextEncoding inEncoding, VelmoraStyleState inState, Rect* outOutsets)
try {
    // Callers differ on which way is up, so there is room on both sides.
    const bool hasStyle = VelmoraGetFontDwStyleRef(inFontID, inEncoding, inState) != nullptr;
    StoreIfWanted(outOutsets, hasStyle ? Rect { kEtchDepth, 0, kEtchDepth, 0 } : Rect {});
}
PX_CATCH()

ItemCount VelmoraCountFontFallbacks(UInt32, TextEncoding)
try {
    return kOwnFontIndex + std::size(kFallbackFamilyNames);
}
PX_CATCH(ItemCount {})
RunaFontFallbackMethod VelmoraGetFontFallbackMethod(UInt32, TextEncoding)
{
    return kRunaSequentialFallbacksPreferred;
}

RunaFontID VelmoraGetIndFontFallbackAsRunaFontID(UInt32 inFontID, TextEncoding, ItemCount inIndex)
try {
    const Face* face = FallbackAt(inFontID, inIndex);
    return face != nullptr ? face->id : FMFont(kInvalidFont);
}
PX_CATCH(RunaFontID {})

DwFontRef VelmoraGetIndFontFallbackAsDwFontRef(UInt32 inFontID, TextEncoding, ItemCount inIndex)
try {
    const Face* face = FallbackAt(inFontID, inIndex);
    return face != nullptr ? face->Font() : nullptr;
}
PX_CATCH(nullptr)

ConstStringPtr OstrelGetSkFontForScript(UInt32 inFontID, ScriptCode inScript, SInt16* outSize, Style* outStyle)
try {
    static constexpr auto kName = [] {
        std::array<UInt8, sizeof kSystemFamilyName> name { sizeof kSystemFamilyName - 1 };
        std::copy_n(kSystemFamilyName, name[0], name.begin() + 1);
        return name;
    }();
    {
        SetPortFonts& set = PortFonts();
        const std::lock_guard locked(set.lock);
        if (const auto found = set.fonts.find({ inFontID, inScript }); found != set.fonts.end()) {
            const PortFont& font = found->second;
            StoreIfWanted(outSize, font.size);
            StoreIfWanted(outStyle, font.style);
            return font.name;
        }
    }
    if (inScript != smRoman)
        return nullptr;
    StoreIfWanted(outSize, Lookup(inFontID).size);
    StoreIfWanted(outStyle, Lookup(inFontID).style);
    return kName.data();
}
PX_CATCH(nullptr)

OSStatus OstrelSetSkFontForScript(
    UInt32 inFontID, ScriptCode inScript, ConstStr255Param inName, SInt16 inSize, Style inStyle)
try {
    if (inName == nullptr || inName[0] == 0 || inSize < 0)
        return paramErr;
    SetPortFonts& set = PortFonts();
    const std::lock_guard locked(set.lock);
    PortFont& font = set.fonts[{ inFontID, inScript }];
    std::copy_n(inName, inName[0] + 1, font.name);
    font.size = inSize != 0 ? inSize : Lookup(inFontID).size;
    font.style = inStyle;
    return noErr;
}
PX_CATCH(memFullErr)
