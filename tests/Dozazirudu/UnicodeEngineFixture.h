// A Unicode engine over one frame of a given width, which its display frees, with the run and ruler classes registered
// as a text object registers them.
#pragma once

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include <gtest/gtest.h>

#include <string>

struct UnicodeEngineFixture : ::testing::Test {
    static constexpr SInt32 kWideFrame = 2000;

    static void Start()
    {
        static bool started = false;
        if (started)
            return;
        started = true;
        // The engine starts once per process: a text object that started it registered these classes already, and
        // starting it again would forget them.
        if (!DozaziruduNeedsInitializing())
            return;
        ASSERT_EQ(CUnicodeDozazirudu::UnicodeDozaziruduStart(0), noErr);
        // The prototypes live as long as the process, as a text object's do.
        static auto* const run = new CUnicodeTextRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        CDozazirudu::RegisterRun(run);
        static CBasicRuler* const ruler = CBasicRuler::Make();
        CDozazirudu::RegisterRuler(ruler);
    }

    void SetUp() override { Make(kWideFrame); }
    void TearDown() override { Dispose(); }

    void Make(SInt32 inWidth)
    {
        fFrames = new CMonoFrame;
        fFrames->IMonoFrame();
        MakeWith(fFrames);
        SetWidth(inWidth);
    }
    /// An engine over frames and, when given, a selection of the caller's, which the engine then owns.
    void MakeWith(CFrames* inFrames, CSelection* inSelection = nullptr)
    {
        Start();
        fEngine = new CUnicodeDozazirudu;
        TDozaziruduHandlers handlers;
        handlers.framesHandler = inFrames;
        handlers.selectionHandler = inSelection;
        ASSERT_EQ(fEngine->IUnicodeDozazirudu(nullptr, nullptr, &handlers, nullptr, nullptr, kLargeTablesHint), noErr);
    }
    void Dispose()
    {
        if (fEngine == nullptr)
            return;
        fEngine->Free();
        delete fEngine;
        fEngine = nullptr;
    }
    void SetWidth(SInt32 inWidth)
    {
        fEngine->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, inWidth), nullptr, 0);
    }

    OSStatus Replace(SInt32 inStart, SInt32 inEnd, const std::u16string& inText)
    {
        TReplaceParams params(
            TTextDescriptor(reinterpret_cast<const UniChar*>(inText.data()), static_cast<SInt32>(inText.size())));
        return fEngine->ReplaceRange(inStart, inEnd, params, false, false);
    }
    OSStatus SetText(const std::u16string& inText) { return Replace(0, fEngine->CountCharsBytes(), inText); }
    std::u16string Text() const
    {
        const SInt32 count = fEngine->CountCharsBytes();
        return count == 0 ? std::u16string()
                          : std::u16string(reinterpret_cast<const char16_t*>(fEngine->GetCharPtr(0)), count);
    }

    CFormatter& Lines() const { return *fEngine->GetFormatter(); }
    CTextLayoutRanges& Paragraphs() const { return *fEngine->GetLayoutRanges(); }
    TLineHeightInfo Height(SInt32 inLine) const
    {
        TLineHeightInfo height {};
        fEngine->GetFrameFormatter()->GetLineHeightInfo(inLine, &height, false);
        return height;
    }

    CMonoFrame* fFrames = nullptr;
    CUnicodeDozazirudu* fEngine = nullptr;
};
