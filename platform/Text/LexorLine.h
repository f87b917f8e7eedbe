// A Lexor line, and the styled text that lines are made from.
#pragma once

#include "Kybase/Runtime.h"
#include "Text/Line.h"

#include <Platform/Lexor.h>

struct LxLine : KyRuntimeBase {
    static constexpr const char* kName = "LxLine";

    explicit LxLine(Text::Line inLine)
        : line(std::move(inLine))
    {
    }

    const Text::Line line;
};

namespace Text {

/// A copy of an attributed string, with its attributes read.
class StyledText {
public:
    explicit StyledText(KyAttributedStringRef inString);

    const std::u16string& Characters() const { return fCharacters; }
    /// The range must lie inside the text.
    Line LayOut(KyIndex inStart, KyIndex inEnd) const;

private:
    struct StyleRun {
        KyIndex end;
        TextStyle style;
    };

    std::u16string fCharacters;
    std::vector<StyleRun> fRuns;
};

}
