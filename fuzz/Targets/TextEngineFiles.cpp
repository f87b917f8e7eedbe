// The text engine's other document files and flavours from outside: plain text with a classic style scrap or a
// settings record, UTF-16 files of any size and mark, and Unicode style runs pasted with their text.

#include "FuzzTarget.h"
#include "TextEngineRuns.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/IO/Scrap.h"

#include <Platform/Runa.h>

namespace {

void RegisterClasses()
{
    static const bool registered = [] {
        gRegisteredRuns.IRegisteredObjects();
        gRegisteredRuns.Add(StoredRun::Make());
        gRegisteredRulers.IRegisteredObjects();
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

void Run(ByteSpan inInput)
{
    RegisterClasses();
    const std::vector<ByteSpan> parts = SplitInput(inInput, 4);
    const auto text = static_cast<SInt32>(parts[0].size());

    // Plain text with the styles of its resource fork, given in memory.
    for (const bool settings : { false, true }) {
        CTersaIOSuite suite;
        suite.ITersaIOSuite(FSSpec {}, kNoResourceFork, false, true, false, nullptr, true);
        suite.PutText(parts[0].data(), text, kIOClassicTextType);
        if (settings)
            suite.PutSettingsRuns(ParseSettingsRecord(parts[2].data(), static_cast<SInt32>(parts[2].size())), text);
        else
            suite.PutRunsFromTEStyles(ParseStyleScrap(parts[1].data(), static_cast<SInt32>(parts[1].size())), text);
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
    return { JoinParts({ text, styles, StoreSettingsRecord(record), unicode }), JoinParts({ {}, {}, {}, {} }) };
}

}

PLEXA_FUZZ_TARGET(TextEngineFiles, Run, Seeds);
