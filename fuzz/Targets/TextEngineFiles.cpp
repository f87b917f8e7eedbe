// The text engine's other document files and flavours from outside: plain text with a classic style scrap or a
// settings record in its resource fork, in the system's encoding or as UTF-8, UTF-16 files of any size and mark, and
// Unicode style runs pasted with their text.

#include "FuzzTarget.h"
#include "TextEngineRuns.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/IO/Scrap.h"

#include "Support/KyValues.h"

#include <Platform/Runa.h>

namespace {

/// The default run and the basic ruler, in place of the classes registered before, which are freed.
void RegisterClasses()
{
    static const bool registered = [] {
        gRegisteredRuns.Free();
        gRegisteredRuns.Add(StoredRun::Make());
        gRegisteredRulers.Free();
        gRegisteredRulers.Add(CBasicRuler::Make());
        return true;
    }();
    (void)registered;
}

class InputStream : public CHandleStream {
public:
    explicit InputStream(ByteSpan inBytes)
    {
        IHandleStream();
        WriteBytes(inBytes.data(), static_cast<SInt32>(inBytes.size()));
        SetPosition(0);
    }
};

/// Reads the suite into empty tables and lets them go.
void ReadInto(CDozaziruduIOSuite& ioSuite)
{
    CArray chars;
    CObjectsRanges runs;
    CObjectsRanges rulers;
    chars.IArray(sizeof(UniChar), 8);
    runs.IObjectsRanges(nullptr, 1);
    rulers.IObjectsRanges(nullptr, 1);
    UInt8 flags = 0;
    SInt32 count = 0;
    ioSuite.Input(0, 0, &runs, &rulers, &chars, nullptr, &flags, &count, nullptr);
    runs.Free();
    rulers.Free();
    chars.Free();
}

/// A file in the scratch folder whose resource fork holds the one resource.
FSSpec PlainTextFile(const RMResourceEntry& inResource)
{
    const std::string path = ScratchFolder() + "/plain-text";
    FSRef ref {};
    FSSpec spec {};
    if (RMWriteResourceFile(path.c_str(), &inResource, 1) == noErr
        && FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr)
        FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
    return spec;
}

/// Reading options that take plain text as UTF-8, as an application that knows the file's encoding gives them.
Ref<KyMutableDictionaryRef> UTF8Options()
{
    Ref<KyMutableDictionaryRef> options = MakeMutableDictionary();
    KyDictionarySetValue(
        options.Get(), kRUVDataOptionCharacterEncodingKey, MakeNumber<SInt32>(kTextEncodingUTF8).Get());
    return options;
}

void Run(ByteSpan inInput)
{
    RegisterClasses();
    const std::vector<ByteSpan> parts = SplitInput(inInput, 4);
    const auto text = static_cast<SInt32>(parts[0].size());

    // Plain text, read from its stream, with the styles or the settings of its file's resource fork, in the
    // system's encoding or as UTF-8.
    const struct {
        ResType type;
        ResID id;
        ByteSpan resource;
        bool utf8;
    } plainReads[] = { { kStyleResourceType, kStyleResourceID, parts[1], false },
        { kSettingsResourceType, kSettingsResourceID, parts[2], false },
        { kStyleResourceType, kStyleResourceID, parts[1], true } };
    for (const auto& read : plainReads) {
        CTersaIOSuite suite;
        suite.ITersaIOSuite(PlainTextFile(EntryOf(read.type, read.id, read.resource)), kNoResourceFork, false, true,
            true, new InputStream(parts[0]), false);
        if (read.utf8)
            suite.SetDataOptions(UTF8Options().Get());
        ReadInto(suite);
        suite.Free();
    }

    // A UTF-16 file.
    CSimpleUnicodeIOSuite unicode;
    unicode.ISimpleUnicodeIOSuite(true, true, new InputStream(parts[3]));
    ReadInto(unicode);
    unicode.Free();

    // Unicode style runs over the text of the first part, taken as UTF-16.
    CDozaziruduTEScrap scrap;
    scrap.IDozaziruduTEScrap(nullptr, true);
    scrap.Empty();
    scrap.PutText(parts[0].data(), text & ~1, kIOUnicodeTextType);
    scrap.SetLocal(true);
    if (const KyDataRef styles = KyDataCreate(nullptr, parts[1].data(), static_cast<KyIndex>(parts[1].size()))) {
        scrap.PutRunsFromUSTLStyle(styles);
        KyRelease(styles);
    }
    scrap.SizeChanged();
    ReadInto(scrap);
    scrap.Free();
}

std::vector<std::vector<UInt8>> Seeds()
{
    RegisterClasses();
    ScrpSTElement bold = DefaultStyleEntry();
    bold.scrpFace = 1;
    ScrpSTElement later = DefaultStyleEntry();
    later.scrpStartChar = 3;
    const std::vector<UInt8> styles = StoreStyleScrap({ bold, later });
    KWSRRecord record {};
    record.fontSize = 14;
    record.spaceWidth = 4;
    record.tabWidth = 8;
    record.selectionEnd = 2;
    const std::vector<UInt8> unicode = { 0xFF, 0xFE, 'h', 0, 'i', 0 };
    const std::vector<UInt8> text = { 'h', 0, 'e', 0, 'l', 0, 'l', 0 };
    // A marked UTF-8 text with two- and four-byte characters, and a sequence cut short at its end.
    const std::vector<UInt8> utf8 = { 0xEF, 0xBB, 0xBF, 'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xF0, 0x9F, 0x98, 0x80, 0xE2,
        0x82 };
    return { JoinParts({ text, styles, StoreSettingsRecord(record), unicode }), JoinParts({ utf8, styles, {}, {} }),
        JoinParts({ {}, {}, {}, {} }) };
}

}

PLEXA_FUZZ_TARGET(TextEngineFiles, Run, Seeds);
