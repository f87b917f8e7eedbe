// The colours of each look.

#include "Palette.h"

namespace {

// Turns a look and an accent into the colours of a Face, and draws that face. Faces that do not
// depend on the accent are constants; the others are put together on each call. A face that leaves
// out its last value is not raised and gets no shadow, which makes pressed and dimmed controls lie
// flat.
constexpr Face kNormalFace { kWhite, kEdge, kGlyph, true };
constexpr Face kRolloverFace { { 0xF1F3F6 }, { 0x98A0AB }, kInk, true };
constexpr Face kPressedFace { { 0xD8DCE2 }, { 0x98A0AB }, kInk };
constexpr Face kInactiveFace { { 0xFAFBFC }, { 0xCBD0D7 }, { 0x8C939E } };
constexpr Face kDisabledFace { { 0xEEEFF2 }, { 0xDCDFE4 }, { 0xB7BCC4 } };
constexpr Face kOnInactiveFace { { 0xE1E4E8 }, { 0xB9BFC7 }, kDimInk };
constexpr Face kOnDisabledFace { { 0xE3E5E9 }, { 0xD3D7DC }, { 0xA9AFB8 } };

}

bool Shade::IsDimmed() const
{
    return look == Look::Inactive || look == Look::Disabled || look == Look::OnInactive || look == Look::OnDisabled;
}

// Looks without an entry, among them those that are already on, come back unchanged, so a second
// call does no harm. The accent and the phase are kept.
Shade Shade::TurnedOn() const
{
    switch (look) {
    case Look::Normal: return With(Look::On);
    case Look::Rollover: return With(Look::OnRollover);
    case Look::Pressed: return With(Look::OnPressed);
    case Look::Inactive: return With(Look::OnInactive);
    case Look::Disabled: return With(Look::OnDisabled);
    default: return *this;
    }
}

Face Shade::ButtonFace() const
{
    switch (look) {
    case Look::Rollover: return kRolloverFace;
    case Look::Pressed:
    case Look::PressedSecond: return kPressedFace;
    case Look::Inactive: return kInactiveFace;
    case Look::Disabled: return kDisabledFace;
    case Look::On: return { accent.soft, accent.edge, accent.strongPressed, true };
    case Look::OnPressed: return { accent.softPressed, accent.strong, accent.strongPressed, true };
    case Look::OnRollover: return { accent.soft, accent.strong, accent.strongPressed, true };
    case Look::OnInactive: return kOnInactiveFace;
    case Look::OnDisabled: return kOnDisabledFace;
    case Look::Ghost: return { kWhite.WithAlpha(0.5), accent.edge.WithAlpha(0.6), kGlyph };
    default: return kNormalFace;
    }
}

// Only three looks differ from ButtonFace. OnInactive and OnDisabled fall through to it, so a
// dimmed mark loses the accent.
Face Shade::MarkFace() const
{
    switch (look) {
    case Look::On: return { accent.strong, accent.strong, kWhite, true };
    case Look::OnPressed: return { accent.strongPressed, accent.strongPressed, accent.soft };
    case Look::OnRollover: return { accent.edge, accent.edge, kWhite, true };
    default: return ButtonFace();
    }
}

// The order matters: the shadow lies lowest and shows only where the fill does not cover it, and
// the edge comes last. The box needs a free row below it for the shadow to be seen. The fill's
// radius shrinks with its inset, from 3.5 to 3, but never below 0.
void DrawFace(Canvas& ioCanvas, Box inBox, double inRadius, const Face& inFace)
{
    if (inFace.raised)
        ioCanvas.Fill(inBox.Moved(0, 1), kShadow, inRadius);
    // The fill stops under the edge, so that it does not show around the corners.
    ioCanvas.Fill(inBox.Inset(0.5), inFace.fill, std::max(inRadius - 0.5, 0.0));
    ioCanvas.Outline(inBox, inFace.edge, inRadius);
}
