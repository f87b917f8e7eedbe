// An image run's stored form from outside (its run data, a size, a type and the image's bytes, or the older
// picture layout), read, measured, drawn and written back: PNG images go through libpng, pictures through the
// drawing library.

#include "FuzzTarget.h"

#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Storage/Stream.h"

namespace {

constexpr UInt8 kRedPNG[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x41, 0x0C, 0x70, 0x16, 0x00,
    0x41, 0xD2, 0x05, 0xFB, 0x87, 0xF0, 0xB9, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
    0x82 };

class InputStream : public CHandleStream {
public:
    explicit InputStream(ByteSpan inBytes)
    {
        IHandleStream();
        if (!inBytes.empty())
            WriteBytes(inBytes.data(), static_cast<SInt32>(inBytes.size()));
        SetPosition(0);
    }
    ~InputStream() override { Free(); }
};

void Exercise(ByteSpan inBytes, bool inOlderLayout)
{
    InputStream stream(inBytes);
    auto* run = new CMvGraphicImportRun;
    run->IMvGraphicImportRun(nullptr);
    run->SetDefaults(0, nullptr);
    const OSStatus status = inOlderLayout ? run->ReadPictDataFromStream(&stream) : run->ReadFromStream(&stream);
    if (status == noErr) {
        SInt16 height = 0, width = 0;
        run->GetDimensions(&height, &width);
        UseDrawingPort();
        run->DrawInRect(kDrawingBounds);
        run->GetMIMEType();
        InputStream out({});
        run->WriteToStream(&out);
    }
    run->Free();
}

void Run(ByteSpan inInput)
{
    Exercise(inInput, false);
    Exercise(inInput, true);
}

std::vector<std::vector<UInt8>> Seeds()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(100);
    writer.Write<SInt16>(100);
    writer.Write<SInt32>(static_cast<SInt32>(sizeof kRedPNG) + 4);
    writer.Write<UInt32>('PNGf');
    std::vector<UInt8> seed = BytesOf(writer);
    seed.insert(seed.end(), std::begin(kRedPNG), std::end(kRedPNG));
    return { seed };
}

}

PLEXA_FUZZ_TARGET(ImageRuns, Run, Seeds);
