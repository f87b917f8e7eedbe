// The fonts that the standard menu view measures items in: the menu's own font, the default font of menus that have
// none, and the font of the script that an item's text encoding names.
#include "Menus/MenuFixture.h"

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>
#include <Plexa/ThemeText.h>

namespace {

constexpr std::string_view kText = "Wide illicit lilies";
constexpr SInt16 kLargeSize = 18;
constexpr SInt16 kSmallSize = 10;
/// A menu is whole pixels wide, while a text measured alone need not be.
constexpr float kRounding = 1;

FMFontFamily FamilyNamed(std::string_view inName)
{
    Str255 name {};
    name[0] = static_cast<UInt8>(inName.size());
    std::ranges::copy(inName, name + 1);
    FMFontFamily family = kInvalidFontFamily;
    GetFNum(name, &family);
    return family;
}

/// A script variable set for the test's time.
class ScriptSetting {
public:
    ScriptSetting(ScriptCode inScript, SInt16 inSelector, SInt32 inValue)
        : fScript(inScript)
        , fSelector(inSelector)
        , fSaved(GetScriptVariable(inScript, inSelector))
    {
        EXPECT_EQ(SetScriptVariable(inScript, inSelector, inValue), noErr);
    }
    ~ScriptSetting() { SetScriptVariable(fScript, fSelector, fSaved); }
    ScriptSetting(const ScriptSetting&) = delete;
    ScriptSetting& operator=(const ScriptSetting&) = delete;

private:
    ScriptCode fScript;
    SInt16 fSelector;
    SInt32 fSaved;
};

/// The default menu font set for the test's time.
class DefaultMenuFont {
public:
    explicit DefaultMenuFont(const MenuFontSpec& inFont)
    {
        _GetDefaultMenuFont(&fSaved);
        _SetDefaultMenuFont(&inFont);
    }
    ~DefaultMenuFont() { _SetDefaultMenuFont(&fSaved); }
    DefaultMenuFont(const DefaultMenuFont&) = delete;
    DefaultMenuFont& operator=(const DefaultMenuFont&) = delete;

private:
    MenuFontSpec fSaved {};
};

/// A port's font: a family at a size, where a size of 0 keeps the size of the theme's menu item font.
struct PortFont {
    FMFontFamily family;
    SInt16 size;
};

class MenuFontTest : public MenuFixture {
protected:
    void SetUp() override
    {
        fMono = FamilyNamed("DejaVu Sans Mono");
        fSerif = FamilyNamed("DejaVu Serif");
        ASSERT_GT(fMono, kApplicationFontFamily);
        ASSERT_GT(fSerif, kApplicationFontFamily);
        // What a one-item menu in the theme's menu item font takes besides its text.
        const PxSize standard = SizeOf(Make(kText));
        fBesidesText = standard.width - ThemeTextWidth(kThemeMenuItemFont);
        FontInfo info {};
        GetThemeFontInfo(kThemeMenuItemFont, kTextEncodingKivRoman, kThemeStateActive, &info);
        fBesidesLine = standard.height - static_cast<float>(info.ascent + info.descent + info.leading);
    }

    static PxSize SizeOf(MenuRef inMenu)
    {
        CalcMenuSize(inMenu);
        PxSize size {};
        _GetMenuSize(inMenu, &size);
        return size;
    }

    static Ref<KyStringRef> Text()
    {
        return Adopted(KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(kText.data()),
            KyIndex(kText.size()), kKyStringEncodingASCII, false));
    }

    static float ThemeTextWidth(ThemeFontID inFont)
    {
        const auto text = Text();
        PxThemeTextInfo info { .state = kThemeStateActive, .fontID = inFont, .truncationMaxLines = 1 };
        float width = 0;
        EXPECT_EQ(PxThemeGetTextDimensions(text, 0, &info, &width, nullptr, nullptr), noErr);
        return width;
    }

    /// The width of the text and the line height of a font set in a port of the test's own.
    static std::pair<float, float> InPort(const PortFont& inFont)
    {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        const CGrafPtr port = CreateNewPort();
        SetPort(port);
        UseThemeFont(kThemeMenuItemFont, smRoman);
        TextFont(inFont.family);
        if (inFont.size != 0)
            TextSize(inFont.size);
        FontInfo info {};
        GetThemeFontInfo(kThemeCurrentPortFont, kTextEncodingKivRoman, kThemeStateActive, &info);
        const float width = ThemeTextWidth(kThemeCurrentPortFont);
        SetPort(saved);
        DisposePort(port);
        return { width, static_cast<float>(info.ascent + info.descent + info.leading) };
    }

    /// The menu's text is measured in the port font, and its line has that font's height.
    void ExpectMeasuredIn(MenuRef inMenu, const PortFont& inFont, const std::string& inCase) const
    {
        const auto [width, line] = InPort(inFont);
        const PxSize size = SizeOf(inMenu);
        EXPECT_NEAR(size.width, fBesidesText + width, kRounding) << inCase;
        EXPECT_EQ(size.height, fBesidesLine + line) << inCase;
    }

    /// Only the text is measured in the port font; the line stays the menu font's.
    void ExpectTextIn(MenuRef inMenu, const PortFont& inFont, float inLine, const std::string& inCase) const
    {
        const PxSize size = SizeOf(inMenu);
        EXPECT_NEAR(size.width, fBesidesText + InPort(inFont).first, kRounding) << inCase;
        EXPECT_EQ(size.height, inLine) << inCase;
    }

    /// A menu of one item whose text has an encoding; the text is given as characters, which any encoding keeps.
    MenuRef Encoded(TextEncoding inEncoding, SInt16 inMenuFontSize = 0)
    {
        const MenuRef menu = Make(kText);
        EXPECT_EQ(SetMenuItemTextWithKyString(menu, 1, Text()), noErr);
        if (inMenuFontSize != 0) {
            EXPECT_EQ(SetMenuFont(menu, kSystemFontFamily, inMenuFontSize), noErr);
        }
        EXPECT_EQ(SetMenuItemTextEncoding(menu, 1, inEncoding), noErr);
        KyStringRef text = nullptr;
        EXPECT_EQ(CopyMenuItemTextAsKyString(menu, 1, &text), noErr);
        EXPECT_EQ(KyStringCompare(text, Text(), 0), kKyCompareEqualTo) << inEncoding;
        KyRelease(text);
        return menu;
    }

    FMFontFamily fMono = kInvalidFontFamily;
    FMFontFamily fSerif = kInvalidFontFamily;
    float fBesidesText = 0;
    float fBesidesLine = 0;
};

TEST_F(MenuFontTest, AMenusOwnFontOrSizeIsSetInThePort)
{
    const struct {
        FMFontFamily family;
        SInt16 size;
        const char* name;
    } cases[] = {
        { fMono, kLargeSize, "a family and a size" },
        { fSerif, kSmallSize, "another family, small" },
        { kSystemFontFamily, kLargeSize, "a size alone, in the system font" },
    };
    for (const auto& c : cases) {
        const MenuRef menu = Make(kText);
        ASSERT_EQ(SetMenuFont(menu, c.family, c.size), noErr) << c.name;
        ExpectMeasuredIn(menu, { c.family, c.size }, c.name);
    }
}

TEST_F(MenuFontTest, AMenuWithoutAFontTakesTheDefaultMenuFontAsAThemeFontOrInThePort)
{
    {
        MenuFontSpec theme { .fontType = kMenuFontTheme };
        theme.u.themeFont = kThemeSmallSystemFont;
        const DefaultMenuFont font(theme);
        const MenuRef menu = Make(kText);
        const PxSize size = SizeOf(menu);
        EXPECT_NEAR(size.width, fBesidesText + ThemeTextWidth(kThemeSmallSystemFont), kRounding);
        FontInfo info {};
        GetThemeFontInfo(kThemeSmallSystemFont, kTextEncodingKivRoman, kThemeStateActive, &info);
        EXPECT_EQ(size.height, fBesidesLine + static_cast<float>(info.ascent + info.descent + info.leading));
    }
    {
        MenuFontSpec port { .fontType = kMenuFontSketcha };
        port.u.skFont = { fSerif, kLargeSize };
        const DefaultMenuFont font(port);
        const MenuRef menu = Make(kText);
        ExpectMeasuredIn(menu, { fSerif, kLargeSize }, "the default font in the port");
        // Measured again, the menu keeps the fonts it was laid out in.
        ExpectMeasuredIn(menu, { fSerif, kLargeSize }, "measured again");
    }
}

// The system script's font goes to an item of any script; a small menu font takes the script's application font.
TEST_F(MenuFontTest, AnItemsEncodingSetsTheFontOfItsScriptForItsText)
{
    const ScriptSetting systemFont(smRoman, smScriptSysFond, fMono);
    const ScriptSetting applicationFont(smRoman, smScriptAppFond, fSerif);
    const ScriptSetting greekFont(smGreek, smScriptSysFond, fSerif);
    const float standardLine = SizeOf(Make(kText)).height;
    const struct {
        TextEncoding encoding;
        SInt16 menuFontSize;
        FMFontFamily family;
        const char* name;
    } cases[] = {
        { kTextEncodingKivRoman, 0, fMono, "the script's system font" },
        { kTextEncodingKivGreek, 0, fSerif, "another script's system font" },
        { 0xFFFFFFFF, 0, fMono, "any script: the system script's" },
        { 0xFFFFFFFF, kLargeSize, fMono, "a large menu font" },
        { 0xFFFFFFFF, kSmallSize, fSerif, "a small menu font: the application font" },
        { kTextEncodingKivGreek, kSmallSize, kApplicationFontFamily, "the Greek application font" },
    };
    for (const auto& c : cases) {
        const MenuRef menu = Encoded(c.encoding, c.menuFontSize);
        const float line =
            c.menuFontSize != 0 ? InPort({ kSystemFontFamily, c.menuFontSize }).second + fBesidesLine : standardLine;
        ExpectTextIn(menu, { c.family, c.menuFontSize }, line, c.name);
    }
}

// A styled item sets its face in the port, and the next item's text is plain again.
TEST_F(MenuFontTest, AnItemsEncodingIsMeasuredPlainAfterAStyledItem)
{
    const ScriptSetting systemFont(smRoman, smScriptSysFond, fMono);
    const float standardLine = SizeOf(Make(kText)).height;
    const MenuRef menu = Encoded(kTextEncodingKivRoman);
    InsertMenuItem(menu, Counted("W"), 0);
    SetItemStyle(menu, 1, kFaceBold | kFaceExtend);
    ExpectTextIn(menu, { fMono, 0 }, 2 * standardLine, "after a styled item");
}

TEST_F(MenuFontTest, AnItemWithoutAnEncodingOrWithOneOfNoScriptKeepsTheMenuFont)
{
    const ScriptSetting systemFont(smRoman, smScriptSysFond, fMono);
    const float standardWidth = SizeOf(Make(kText)).width;
    for (const TextEncoding encoding :
        { TextEncoding { kMenuNoTextEncoding }, TextEncoding { kTextEncodingWindowsLatin1 } })
        EXPECT_EQ(SizeOf(Encoded(encoding)).width, standardWidth) << encoding;
    const MenuRef large = Encoded(kTextEncodingWindowsLatin1, kLargeSize);
    ExpectMeasuredIn(large, { kSystemFontFamily, kLargeSize }, "a menu font of its own");
}

// Without a font size of the menu's own, the system font's size decides between the script's fonts.
TEST_F(MenuFontTest, ASmallSystemFontTakesTheApplicationFontForAnItemOfAnyScript)
{
    const ScriptSetting systemFont(smRoman, smScriptSysFond, fMono);
    const ScriptSetting applicationFont(smRoman, smScriptAppFond, fSerif);
    const float standardLine = SizeOf(Make(kText)).height;
    const ScriptSetting small(smRoman, smScriptSysFondSize, kSmallSize);
    ExpectTextIn(Encoded(0xFFFFFFFF), { fSerif, 0 }, standardLine, "a small system font");
}

}
