// The text engine's stored runs and rulers: a Unicode run with its style record, a hyperlink with its pre-link
// style, and an advanced ruler with its tab stops, read from the engine's own stream.

#include "FuzzTarget.h"
#include "TextEngineRuns.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

namespace {

/// A memory stream holding the bytes, at position 0, for one scope.
class InputStream {
public:
    explicit InputStream(ByteSpan inBytes)
    {
        fStream.IHandleStream();
        fStream.WriteBytes(inBytes.data(), static_cast<SInt32>(inBytes.size()));
        // Writing leaves the position after the last byte, so without this step a reader would
        // start at the end and find nothing.
        fStream.SetPosition(0);
    }
    ~InputStream() { fStream.Free(); }
    CStream* operator->() { return &fStream; }
    CStream* Get() { return &fStream; }

private:
    CHandleStream fStream;
};

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    StoredRun* run = StoredRun::Make();
    InputStream runBytes(parts[0]);
    run->ReadFromStream(runBytes.Get());
    // The link goes into the run that the first part has already filled, so it meets whatever
    // state those bytes left there.
    InputStream linkBytes(parts[1]);
    run->ReadLink(linkBytes.Get());
    run->Free();

    CAdvancedRuler* ruler = CAdvancedRuler::Make();
    // The defaults go in before the read, so the stream's record is read over a ruler that is
    // already set up.
    ruler->SetDefaults(0, nullptr);
    InputStream rulerBytes(parts[2]);
    ruler->ReadFromStream(rulerBytes.Get());
    ruler->Free();
}

/// The bytes a stream holds.
std::vector<UInt8> Contents(CHandleStream& inStream)
{
    std::vector<UInt8> bytes(static_cast<size_t>(inStream.GetSize()));
    // The writer left the position at the end, so the stream is rewound before the whole of it is
    // read.
    inStream.SetPosition(0);
    inStream.ReadBytes(bytes.data(), inStream.GetSize(), true);
    return bytes;
}

// Gives the bytes that the function writes to a fresh stream. They are copied out before the
// stream is freed. A plain function pointer is taken, so the lambdas passed here can capture
// nothing.
std::vector<UInt8> Written(void (*inWrite)(CStream*))
{
    CHandleStream stream;
    stream.IHandleStream();
    inWrite(&stream);
    std::vector<UInt8> bytes = Contents(stream);
    stream.Free();
    return bytes;
}

// Puts a big-endian 16-bit length before each part but the last, which runs to the end. Parts of
// 3, 2 and 4 bytes give 2+3+2+2+4 = 13 bytes, and three empty parts give four zero bytes. A part
// before the last must not pass 65535 bytes, or its length would not fit.
std::vector<UInt8> Joined(const std::vector<std::vector<UInt8>>& inParts)
{
    BigEndianWriter writer;
    for (size_t index = 0; index < inParts.size(); ++index) {
        if (index + 1 < inParts.size())
            writer.Write<UInt16>(static_cast<UInt16>(inParts[index].size()));
        writer.WriteBytes(inParts[index].data(), inParts[index].size());
    }
    return writer.Take();
}

std::vector<std::vector<UInt8>> Seeds()
{
    const auto run = Written([](CStream* ioStream) {
        StoredRun* stored = StoredRun::Make();
        const SInt32 face = kFaceBold;
        stored->SetAttributeValue(kAttrFace, &face);
        stored->MapSkAttributesToRunoAttributes(nullptr);
        stored->WriteToStream(ioStream);
        stored->Free();
    });
    const auto link = Written([](CStream* ioStream) {
        const char16_t url[] = u"https://example.org";
        // The length is in bytes and leaves out the terminator: 19 characters give 38. The loop
        // below stops one short for the same reason.
        ioStream->WriteLong(static_cast<SInt32>(2 * (std::size(url) - 1)));
        for (size_t index = 0; index + 1 < std::size(url); ++index)
            ioStream->WriteShort(static_cast<SInt16>(url[index]));
        ioStream->WriteLong(0);
    });
    const auto ruler = Written([](CStream* ioStream) {
        CAdvancedRuler* stored = CAdvancedRuler::Make();
        stored->SetDefaults(0, nullptr);
        const Ttab stop { 72, kTabCenter, 0 };
        stored->UpdateAttribute(kAttrTabs, &stop, kTabsInsertStop, nullptr);
        stored->WriteToStream(ioStream);
        stored->Free();
    });
    return { Joined({ run, link, ruler }), Joined({ {}, {}, {} }) };
}

}

PLEXA_FUZZ_TARGET(TextEngineStreams, Run, Seeds);
