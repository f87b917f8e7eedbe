// The sample document: a title, paragraphs in several scripts (two of them right to left), words in other styles,
// sizes and colours, and a picture drawn here.

#include "Editor.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>

namespace {

// Styles and the picture are placed by searching this text, so rewording a phrase here also means
// changing the matching search words below; a phrase that is no longer found simply stays
// unstyled.
constexpr std::u16string_view kSample =
    u"A Small Styled Editor\n"
    u"Each window holds one document: plain, Unicode or rich text, with styles, sizes and pictures.\n"
    u"English: the quick brown fox jumps over the lazy dog.\n"
    u"Ελληνικά: η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
    u"Русский: съешь же ещё этих мягких французских булок.\n"
    u"עברית: השועל החום המהיר קופץ מעל הכלב העצלן.\n"
    u"العربية: نص قصير يُكتب من اليمين إلى اليسار.\n"
    u"A picture in the text: \n"
    u"Select some words and try the Font, Size and Style menus.";
// Must occur in kSample, because the picture's offset is computed from where it is found. Its
// trailing space puts the picture just before the newline.
constexpr std::u16string_view kPictureBefore = u"in the text: ";

constexpr UInt32 kTitlePoints = 24;
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 72;
constexpr int kBytesPerPixel = 4;
constexpr size_t kBitsPerComponent = 8;

/// Gives the first place of the words the attributes.
void Restyle(RUVObject inObject, std::u16string_view inWords, std::initializer_list<RUVTypeAttributes> inAttributes)
{
    // Only the first match counts: "plain" is the one in the second paragraph, and "styles" skips
    // the capitalised "Styled" of the title. The position counts UTF-16 units, not characters or
    // bytes.
    const size_t start = kSample.find(inWords);
    if (start != std::u16string_view::npos)
        RUVSetTypeAttributes(inObject, ItemCount(inAttributes.size()), std::data(inAttributes), RUVOffset(start),
            RUVOffset(start + inWords.size()));
}

/// A small landscape: a sky that lightens towards the horizon, a sun and a green hill.
std::vector<UInt8> LandscapePixels()
{
    std::vector<UInt8> pixels(kPictureWidth * kPictureHeight * kBytesPerPixel);
    // In pixels, the centre is at (84, 21.6) and the radius is 11.52.
    const double sunX = kPictureWidth * 0.7, sunY = kPictureHeight * 0.3, sunRadius = kPictureHeight * 0.16;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            UInt8* pixel = &pixels[(y * kPictureWidth + x) * kBytesPerPixel];
            // Rows count downwards, so a smaller value is a higher hill: its edge is at row 51.84
            // on the left and rises to 38.88 in the middle.
            const double hill = kPictureHeight * (0.72 - 0.18 * std::sin(x * 3.14159 / kPictureWidth));
            const double sky = double(y) / kPictureHeight;
            if (y > hill) {
                pixel[0] = 60, pixel[1] = UInt8(140 + 40 * (y - hill) / kPictureHeight), pixel[2] = 60;
            } else if (std::hypot(x - sunX, y - sunY) < sunRadius) {
                pixel[0] = 250, pixel[1] = 200, pixel[2] = 40;
            } else {
                // The sky fraction stays below 1, so red stays under 210 and green under 230 and
                // both fit a byte. Halfway down, at row 36, the colour is 150, 190, 240.
                pixel[0] = UInt8(90 + 120 * sky), pixel[1] = UInt8(150 + 80 * sky), pixel[2] = 240;
            }
            pixel[3] = 255;
        }
    }
    return pixels;
}

/// The landscape as a PNG file's bytes.
std::vector<char> LandscapePNG()
{
    // The provider gets a bare pointer into this vector and no release callback, so the vector
    // must outlive both provider and image; it does, as they are released before the return.
    std::vector<UInt8> pixels = LandscapePixels();
    DwDataProviderRef provider = DwDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr);
    DwColorSpaceRef space = DwColorSpaceCreateDeviceRGB();
    DwImageRef image = DwImageCreate(kPictureWidth, kPictureHeight, kBitsPerComponent,
        kBitsPerComponent * kBytesPerPixel, kPictureWidth * kBytesPerPixel, space, kDwImageAlphaLast, provider, nullptr,
        false, kDwRenderingIntentDefault);
    // The process number keeps two running editors from writing the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("plexa-edit-" + std::to_string(getpid()) + ".png");
    // Stays empty when the image cannot be made or written, which the caller takes as no picture.
    std::vector<char> bytes;
    if (image != nullptr && DwImageWriteToPNGFile(image, file.c_str())) {
        std::ifstream input(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    // With an error code, remove does not throw when the file was never written, so the releases
    // below still run.
    std::error_code error;
    std::filesystem::remove(file, error);
    if (image != nullptr)
        DwImageRelease(image);
    DwColorSpaceRelease(space);
    KyRelease(provider);
    return bytes;
}

}

void FillWithSample(RUVObject inObject)
{
    // The length is in bytes, hence the multiplication. This comes first because the offsets used
    // below are positions in this text.
    RUVSetData(inObject, 'utxt', kSample.data(), kSample.size() * sizeof(char16_t), 0, kRUVEndOffset);
    // The attributes hold pointers to these colours rather than the values.
    static RGBColor sRed { 0xC800, 0x1800, 0x1000 };
    static RGBColor sBlue { 0x1000, 0x3800, 0xC000 };
    const RUVTypeAttributes red { kRUVColorAttribute, sizeof(RGBColor), { &sRed } };
    const RUVTypeAttributes blue { kRUVColorAttribute, sizeof(RGBColor), { &sBlue } };
    Restyle(inObject, u"A Small Styled Editor",
        { Attribute(kRUVStyleAttribute, kFaceBold), Attribute(kRUVSizeAttribute, kTitlePoints << kFixedShift), blue });
    Restyle(inObject, u"plain", { Attribute(kRUVStyleAttribute, kFaceItalic) });
    Restyle(inObject, u"rich text", { Attribute(kRUVStyleAttribute, kFaceBold) });
    Restyle(inObject, u"styles", { Attribute(kRUVStyleAttribute, kFaceUnderline) });
    Restyle(inObject, u"brown fox", { red });
    Restyle(inObject, u"καφέ αλεπού", { Attribute(kRUVStyleAttribute, kFaceBold) });
    Restyle(inObject, u"המהיר", { Attribute(kRUVStyleAttribute, kFaceBold), red });
    Restyle(inObject, u"Font, Size and Style", { Attribute(kRUVStyleAttribute, kFaceItalic) });
    const std::vector<char> picture = LandscapePNG();
    // The picture goes in after all the styling: inserted earlier, it would shift the text behind
    // it, such as "Font, Size and Style", away from the offsets found in kSample.
    const RUVOffset place = RUVOffset(kSample.find(kPictureBefore) + kPictureBefore.size());
    if (!picture.empty())
        RUVSetData(inObject, 'PNGf', picture.data(), picture.size(), place, place);
    RUVSetSelection(inObject, 0, 0);
}
