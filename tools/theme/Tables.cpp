// The theme's information record, its brushes and its text colours.

#include "Geometry.h"
#include "Palette.h"
#include "ThemeFile.h"

namespace {

using Exceptions = std::map<int, Color>;

constexpr int kBrushCount = 58;
constexpr int kOwnBrushCount = 11;
constexpr int kTextColorCount = 47;

ThemeFile::Bytes Information()
{
    constexpr SInt16 kMinimumDepth = 16;
    constexpr SInt16 kRecommendedDepth = 32;
    const int regularThumb = kScrollBar[kThemeImageSizeNormal].minimumThumb;
    const int smallThumb = kScrollBar[kThemeImageSizeSmall].minimumThumb;
    const SliderGeometry& horizontal = kHorizontalSlider[kThemeImageSizeNormal];
    const SliderGeometry& vertical = kVerticalSlider[kThemeImageSizeNormal];

    const int fields[] = {
        0, 0,                                                  // version
        kMinimumDepth, kRecommendedDepth,                      //
        kMenuBarHeight, kMenuSeparatorHeight,                  //
        regularThumb, regularThumb,                            //
        int(horizontal.thumbCenter), vertical.thumbLength / 2, // the first tick marks
        0, 0,                                                  // the handles of pop-up windows
        kMenuTitleOffset, kMenuTitleOffset, 0,                 // the titles' offsets and the menus'
        1,                                                     // the file's version
        smallThumb, smallThumb,                                //
        horizontal.thumbLength, vertical.thumbLength,          //
        0, 0,                                                  //
    };
    BigEndianWriter record;
    for (const int field : fields)
        record.Write<SInt16>(field);
    return record.Write<OSType>('Plxa').Take();
}

Color ColorAt(int inIndex, const Exceptions& inExceptions, Color inUsual)
{
    const auto found = inExceptions.find(inIndex);
    return found != inExceptions.end() ? found->second : inUsual;
}

/// Every brush is a plain colour, so the table has the short form of entry, without a pattern.
ThemeFile::Bytes BrushTable(int inCount, const Exceptions& inExceptions)
{
    BigEndianWriter table;
    table.WriteZeros(3 * sizeof(UInt16)).Write<UInt16>(inCount);
    for (int index = 1; index <= inCount; ++index)
        table.Write<SInt16>(0).Write<RGBColor>(ColorAt(index, inExceptions, kWindowSurface).AsRGBColor());
    return table.Take();
}

ThemeFile::Bytes PublicBrushes()
{
    return BrushTable(kBrushCount,
        {
            { 9, kSunkenSurface },     // a list's sort column
            { 10, kWhite },            // a list's background
            { 11, kWhite },            // an icon's label
            { 12, kSoftEdge },         // a list's separators
            { 13, kGlyph },            // chasing arrows
            { 14, kBlue.softPressed }, // the drag highlight
            { 15, kWhite },            // a document window
            { 16, kWhite },            // a file browser's window
            { kBrushDelimiterActive, kEdge }, { kBrushDelimiterInactive, kSoftEdge }, { kBrushFocus, kBlue.edge },
            { 20, kGlyph },                                         // a pop-up arrow: active,
            { 21, kInk },                                           // pressed
            { 22, kEdge },                                          // and inactive
            { 24, kBlue.strong },                                   // a selected icon's label
            { 27, kEdge },                                          // a button's frame: active
            { 28, kSoftEdge },                                      // and inactive
            { 29, kWhite },                                         // a button's face: active,
            { 30, kPaneSurface },                                   // inactive
            { 31, kSoftEdge },                                      // and pressed
            { kBrushDrawer, kSunkenSurface }, { 54, kMenuSurface }, // a menu
            { 55, kBlue.strong },                                   // its selected item
            { 56, kWhite },                                         // a list's even rows
        });
}

ThemeFile::Bytes OwnBrushes()
{
    return BrushTable(kOwnBrushCount,
        {
            { -kBrushTabPane, kPaneSurface },
            { -kBrushPlacard, kPaneSurface },
            { -kBrushWindowHeader, kPaneSurface },
            { -kBrushSecondaryGroup, kSunkenSurface },
            { -kBrushPrimaryGroup, { 0xECEDEF } },
        });
}

ThemeFile::Bytes TextColors()
{
    // Inactive titles and disabled menu text are missing here because the library makes them translucent.
    constexpr int kInactive[] = { 2, 4, 6, 8, 10, 13, 16, 19, 28, 30, 38, 42, 43, 46 };
    constexpr int kOnAccent[] = { 32, 35, 44 };

    Exceptions exceptions;
    for (const int index : kInactive)
        exceptions[index] = kDimInk;
    for (const int index : kOnAccent)
        exceptions[index] = kWhite;

    BigEndianWriter list;
    list.Write<UInt16>(0).Write<UInt16>(kTextColorCount);
    for (int index = 1; index <= kTextColorCount; ++index)
        list.Write<RGBColor>(ColorAt(index, exceptions, kInk).AsRGBColor());
    return list.Take();
}

}

void AddTables(ThemeFile& ioFile)
{
    ioFile.Add('tinf', 128, Information());
    ioFile.Add('plut', 386, PublicBrushes());
    ioFile.Add('plut', 387, OwnBrushes());
    ioFile.Add('clr#', 384, TextColors());
    ioFile.Add('tic#', 384, BigEndianWriter().Write<SInt16>(0).Write<SInt16>(0).Take());
}
