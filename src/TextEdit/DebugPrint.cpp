// Printers of an edit record's lines, runs, styles and null scrap, for use from a debugger.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <cstdio>

namespace {

// Entries stand in order of their bit in the style byte, because PrintFace uses the array index as
// the bit number. A face of 5 has bits 0 and 2 set and prints "Bold Underline". Reordering the
// names would mislabel every face.
constexpr const char* kFaceNames[] = { "Bold ", "Italic ", "Underline ", "Outline ", "Shadow ", "Condense ", "Extend" };

// Each component is printed twice, as a signed decimal and as hex. The cast to short fits the %hd
// format, so a full component of 0xFFFF shows as -1 (0xFFFF).
void PrintColor(const RGBColor& inColor)
{
    fprintf(stderr, "    Color (RGB): red= %5hd (0x%.4X), green= %5hd (0x%.4X), blue= %5hd (0x%.4X)\n",
        static_cast<short>(inColor.red), inColor.red, static_cast<short>(inColor.green), inColor.green,
        static_cast<short>(inColor.blue), inColor.blue);
}

void PrintFace(const char* inLabel, Style inFace)
{
    // A face without bits would leave the loop below with nothing to print, so it gets a word of
    // its own.
    if (inFace == 0) {
        fprintf(stderr, "%sNormal\n", inLabel);
        return;
    }
    fprintf(stderr, "%s", inLabel);
    for (size_t bit = 0; bit < std::size(kFaceNames); ++bit) {
        if ((inFace >> bit & 1) != 0)
            fputs(kFaceNames[bit], stderr);
    }
    fputs("\n", stderr);
}

// Returns true when the record can be read. Otherwise it prints how the printer is meant to be
// called and returns false, on which the callers quit. A null inWant stands for a printer that
// takes no index; inWhat is then not used.
bool CheckRecord(TEPtr inTE, const char* inCall, const char* inWant, const char* inWhat)
{
    if (PX_CHECK(inTE != nullptr, "GDBShow_NilRecord"))
        return true;
    if (inWant == nullptr) {
        fprintf(stderr, "Passed nil TEPtr into %s\n", inCall);
        fputs("Note TEPtr, not TEHandle.\n", stderr);
    } else {
        fprintf(stderr, "Passed nil TEPtr into %s\n", inCall);
        fprintf(stderr, "'%s' < 0 for info on ALL %s... Note TEPtr, not TEHandle.\n", inWant, inWhat);
    }
    return false;
}

// Dereferences the record, so it must run after CheckRecord. The callers join the two with ||,
// which stops at the first failure.
bool CheckStyled(TEPtr inTE, const char* inZen)
{
    if (PX_CHECK(IsStyledText(*inTE), "GDBShow_Unstyled"))
        return true;
    fprintf(stderr, "TERec is monostyled... %s\n", inZen);
    return false;
}

// Tests both the handle and the pointer it holds, and returns null after printing a message if
// either is missing. The result points into a relocatable block, so it holds only as long as that
// block stays where it is.
const TEStyleRec* StylesOf(TEPtr inTE)
{
    if (inTE->txStyle == nullptr || *inTE->txStyle == nullptr) {
        fputs("TEStyleRec is nil... aborting\n", stderr);
        return nullptr;
    }
    return *inTE->txStyle;
}

// Does not check the index against nStyles; that is up to the caller. GDBShowTEStyleRuns gets here
// through GDBShowTEStyles, so the index it takes from a run is checked too.
void PrintStyle(const TEStyleRec& inStyles, SInt32 inIndex)
{
    const STElement& style = (*inStyles.styleTab)[inIndex];
    fprintf(stderr, "Style Index %5d  (stCount= %hd)\n", static_cast<int>(inIndex), style.stCount);
    PrintColor(style.stColor);
    fprintf(stderr, "    Font stuff:  stFont= %6hd, stSize= %4hd, stHeight= %4hd, stAscent= %4hd\n", style.stFont,
        style.stSize, style.stHeight, style.stAscent);
    PrintFace("    Style Face:  ", style.stFace);
}

}

// A negative inWantStyle lists the whole table, any other value picks one entry. With nStyles at
// 3, index 2 is printed, 3 is reported as past the table, and -1 prints 0 to 2.
void GDBShowTEStyles(TEPtr inTE, SInt32 inWantStyle)
try {
    if (!CheckRecord(inTE, "GDBShowTEStyles( TEPtr pTE, SInt32 wantStyle )", "wantStyle", "style elements")
        || !CheckStyled(inTE, "the Zen of styles."))
        return;
    const TEStyleRec* styles = StylesOf(inTE);
    if (styles == nullptr)
        return;
    if (styles->nStyles < 0) {
        fputs("TEStyleRec.nStyles < 0 ???\n", stderr);
        return;
    }
    if (inWantStyle >= 0) {
        if (inWantStyle >= styles->nStyles)
            fprintf(stderr, "Style index %d is past the style table\n", static_cast<int>(inWantStyle));
        else
            PrintStyle(*styles, inWantStyle);
        return;
    }
    fprintf(stderr, "TEStyleRec.nStyles = %hd\n", styles->nStyles);
    for (SInt32 index = 0; index < styles->nStyles; ++index)
        PrintStyle(*styles, index);
}
PX_CATCH()

void GDBShowTEStyleRuns(TEPtr inTE, SInt32 inWantRun)
try {
    if (!CheckRecord(inTE, "GDBShowTEStyleRuns( TEPtr pTE, SInt32 wantRun )", "wantRun", "style runs")
        || !CheckStyled(inTE, "the Zen of style runs."))
        return;
    const TEStyleRec* styles = StylesOf(inTE);
    if (styles == nullptr)
        return;
    if (styles->nRuns < 0) {
        fputs("TEStyleRec.nRuns < 0 ???\n", stderr);
        return;
    }
    // Reads the entry without a check. The index may equal nRuns, since the run array has one
    // closing entry after the counted ones.
    const auto printRun = [&](SInt32 inRun) {
        fprintf(stderr, "StyleRun %5d, startChar= %5hd, styleIndex= %5hd\n", static_cast<int>(inRun),
            styles->runs[inRun].startChar, styles->runs[inRun].styleIndex);
    };
    if (inWantRun >= 0) {
        // The test is > and not >= because the closing entry may be asked for. With nRuns at 2,
        // index 2 prints that entry and 3 is rejected.
        if (inWantRun > styles->nRuns) {
            fprintf(stderr, "Style run %d is past the runs\n", static_cast<int>(inWantRun));
            return;
        }
        printRun(inWantRun);
        // A counted run is followed by the style it refers to. The closing entry is left out here,
        // as it covers no text.
        if (inWantRun < styles->nRuns)
            GDBShowTEStyles(inTE, styles->runs[inWantRun].styleIndex);
        return;
    }
    fprintf(stderr, "TEStyleRec.nRuns = %hd\n", styles->nRuns);
    for (SInt32 run = 0; run < styles->nRuns; ++run)
        printRun(run);
    // The loop stops before the closing entry, so it is printed on its own.
    fprintf(stderr, "Last Style Run, startChar= %5hd, styleIndex= %5hd\n", styles->runs[styles->nRuns].startChar,
        styles->runs[styles->nRuns].styleIndex);
}
PX_CATCH()

void GDBShowTELines(TEPtr inTE, SInt32 inWantLine)
try {
    if (!CheckRecord(inTE, "GDBShowTELines( TEPtr pTE, SInt32 wantLine )", "wantLine", "lines"))
        return;
    if (inTE->nLines < 0) {
        fputs("TERec.nLines < 0\n", stderr);
        return;
    }
    const bool styled = IsStyledText(*inTE);
    const TEStyleRec* styles = styled ? StylesOf(inTE) : nullptr;
    if (styled && styles == nullptr)
        return;
    if (inWantLine < 0) {
        if (styled)
            fprintf(stderr, "TERec.nLines = %hd\n", inTE->nLines);
        else
            fprintf(stderr, "TERec.nLines = %hd, LineHeight= %hd, FontAscent = %hd\n", inTE->nLines, inTE->lineHeight,
                inTE->fontAscent);
    }
    // Reads lineStarts at inLine + 1 to find where the line ends. For the last line that is the
    // closing entry at nLines, so inLine must stay below nLines.
    const auto printLine = [&](SInt32 inLine) {
        const SInt16 start = inTE->lineStarts[inLine];
        if (!styled) {
            fprintf(stderr, "Line %5d, Offset= %5hd\n", static_cast<int>(inLine), start);
            return;
        }
        const LHElement& height = (*styles->lhTab)[inLine];
        fprintf(stderr,
            "Line %5d, Offset= %5hd, Height= %3hd, Ascent= %3hd, StyleRun Index(es)= ", static_cast<int>(inLine), start,
            height.lhHeight, height.lhAscent);
        SInt16 run = 0;
        // Moves to the last run that starts at or before the line; the next loop prints runs until
        // one starts at or after the line's end. With runs at 0, 5 and 12 and a line from 6 to 14,
        // the search stops at run 1 and "1 2" is printed.
        while (run + 1 < styles->nRuns && styles->runs[run + 1].startChar <= start)
            ++run;
        for (; run < styles->nRuns && styles->runs[run].startChar < inTE->lineStarts[inLine + 1]; ++run)
            fprintf(stderr, "%4hd ", run);
        fputs("\n", stderr);
    };
    if (inWantLine >= 0) {
        if (inWantLine < inTE->nLines)
            printLine(inWantLine);
        return;
    }
    for (SInt32 line = 0; line < inTE->nLines; ++line)
        printLine(line);
    fprintf(stderr, "Last Line,  Offset=%5hd\n", inTE->lineStarts[inTE->nLines]);
}
PX_CATCH()

void GDBShowTENullScrap(TEPtr inTE)
try {
    if (!CheckRecord(inTE, "GDBShowTENullScrap( TEPtr pTE )", nullptr, nullptr) || !CheckStyled(inTE, "no Null scrap."))
        return;
    const TEStyleRec* styles = StylesOf(inTE);
    if (styles == nullptr)
        return;
    // The tests go from the outside in, and || stops at the first null, so no level is
    // dereferenced before it has been tested.
    if (styles->nullStyle == nullptr || *styles->nullStyle == nullptr || (**styles->nullStyle).nullScrap == nullptr) {
        fputs("Null Scrap is nil... aborting\n", stderr);
        return;
    }
    const StScrpRec& scrap = **(**styles->nullStyle).nullScrap;
    fprintf(stderr, "TE nullScrap scrpNStyles= %hd\n", scrap.scrpNStyles);
    for (SInt32 index = 0; index < scrap.scrpNStyles; ++index) {
        const ScrpSTElement& element = scrap.scrpStyleTab[index];
        fprintf(stderr, "Null Style index %5d  (scrpStartChar= %ld)\n", static_cast<int>(index),
            static_cast<long>(element.scrpStartChar));
        PrintColor(element.scrpColor);
        fprintf(stderr, "    Font stuff:  scrpFont= %6hd, scrpSize= %4hd, scrpHeight= %4hd, scrpAscent= %4hd\n",
            element.scrpFont, element.scrpSize, element.scrpHeight, element.scrpAscent);
        PrintFace("    Scrap Face:  ", element.scrpFace);
    }
}
PX_CATCH()
