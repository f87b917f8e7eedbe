// Design files of the sizes that no small input reaches: a head, a unit repeated and a tail, as hundreds of
// thousands of views in one window, or a token, a title or a text of tens of megabytes.

#include "DesignFiles.h"

namespace {

void Run(ByteSpan inInput)
{
    const std::vector<UInt8> objects = RepeatedBytes(inInput);
    ReadDesignFile(objects);
}

constexpr std::string_view kHead = R"(<?xml version="1.0" standalone="yes"?>
<object class="BzFwObjectData"><dictionary name="nameTable" count="1"><string>W</string>)";
constexpr std::string_view kWindow =
    R"(<object class="FwTalvinWindow"><string name="windowRect">40 40 300 400</string><string name="title">)";
/// A root view whose subviews array holds as many as any file has.
constexpr std::string_view kRoot =
    R"(<object name="rootControl" class="FwTalvinRootControl"><array name="subviews" count="2147483647">)";
constexpr std::string_view kTail = "</dictionary></object>";

std::string Joined(std::initializer_list<std::string_view> inPieces)
{
    std::string joined;
    for (const std::string_view piece : inPieces)
        joined += piece;
    return joined;
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr UInt32 kViews = 4000;
    constexpr UInt32 kTokenLength = 1 << 20;
    return {
        // Views: each a static text, all in the one window.
        RepeatedInput(kViews, Joined({ kHead, kWindow, "T</string>", kRoot }),
            R"(<object class="FwTalvinStaticText"/>)", Joined({ "</array></object></object>", kTail })),
        // A class attribute of one long token.
        RepeatedInput(kTokenLength, Joined({ kHead, R"(<object class=")" }), "W",
            Joined({ R"(" id="1"><string name="title">T</string></object>)", kTail })),
        // A window whose title is one long text.
        RepeatedInput(kTokenLength, Joined({ kHead, kWindow }), "A", Joined({ "</string></object>", kTail })),
    };
}

}

PLEXA_FUZZ_TARGET(DesignFileCounts, Run, Seeds);
