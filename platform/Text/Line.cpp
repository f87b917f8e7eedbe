// Measuring, adjusting and drawing a line of glyphs.

#include "Text/Line.h"

#include "Dwend/Context.h"
#include "Dwend/Font.h"

namespace Text {

namespace {

// Builds a line from shaped glyphs scaled to points, then measures, alters and draws it. Append
// gives each glyph its advance, its index in the whole string and the index of its style; the
// later steps work on those glyphs and rely on the glyphs of one cluster standing side by side.
// Widths are found by cluster, so a range takes in a cluster whole or not at all. Draw walks the
// glyphs from left to right and hands stretches of equal style to DrawStretch.
bool Holds(const KyRange& inRange, KyIndex inIndex)
{
    return inIndex >= inRange.location && inIndex - inRange.location < inRange.length;
}

void DrawStretch(DwContextRef inContext, const TextStyle& inStyle, std::span<const Dwend::PlacedGlyph> inGlyphs,
    float inLeft, float inRight)
{
    if (!inStyle.usesContextColor) {
        inContext->Save();
        inContext->state.fill = inContext->state.stroke = Dwend::Color();
    }
    inContext->DrawGlyphs(inGlyphs);
    if (inStyle.isUnderlined) {
        // Whole points keep the line sharp.
        const float thickness = std::max(1.0f, std::round(inStyle.font->underlineThickness * inStyle.size));
        // The rectangle hangs below the baseline: with a thickness of 1 and a gap of 1 it runs
        // from -2 to -1.
        const float gap = std::max(1.0f, std::floor(inStyle.font->underlineDepth * inStyle.size - thickness / 2));
        inContext->FillTextRect(DwRectMake(inLeft, -gap - thickness, inRight - inLeft, thickness));
    }
    if (!inStyle.usesContextColor)
        inContext->Restore();
}

}

LineMetrics LineMetrics::Of(const TextStyle& inStyle)
{
    if (inStyle.font == nullptr)
        return {};
    const DwFontHMetrics& metrics = inStyle.font->metrics;
    const float scale = inStyle.size / inStyle.font->unitsPerEm;
    // Fonts give the descent as a negative number, so it is negated: -200 of 1000 units at size 12
    // becomes 2.4.
    return { metrics.ascent * scale, -metrics.descent * scale, metrics.lineGap * scale };
}

bool Line::EndsCluster(size_t inIndex) const
{
    return inIndex + 1 == fGlyphs.size() || fGlyphs[inIndex + 1].cluster != fGlyphs[inIndex].cluster;
}

void Line::Append(const TextStyle& inStyle, std::u16string_view inText, KyIndex inLocation)
{
    // Having no style yet marks the first call; later calls only lengthen the range, so the texts
    // must follow one another in the string.
    if (fStyles.empty())
        fRange.location = inLocation;
    fRange.length += inText.size();
    // Fallback fonts do not count, so that a stray symbol does not move the baseline.
    const LineMetrics metrics = LineMetrics::Of(inStyle);
    fMetrics = { std::max(fMetrics.ascent, metrics.ascent), std::max(fMetrics.descent, metrics.descent),
        std::max(fMetrics.leading, metrics.leading) };

    const auto shaped = Shape(inStyle.font, inText);
    const size_t first = fGlyphs.size();
    const float size = inStyle.size;
    if (first == 0)
        fGlyphs.reserve(shaped->size());
    // The glyphs take the index that the style will have, so the style may be stored only after
    // them.
    for (const auto& [font, glyph, cluster, advance, offset] : *shaped)
        fGlyphs.push_back({ font, glyph, IsHangingSpace(inText[cluster]), UInt32(fStyles.size()), inLocation + cluster,
            advance * size, { offset.x * size, offset.y * size } });
    // Digits come before kerning, since this sets their advance outright and would wipe out the
    // kern.
    if (inStyle.hasTabularFigures && inStyle.font != nullptr)
        SpaceDigitsEvenly(inStyle, inText, inLocation, first);
    for (size_t index = first; inStyle.kern != 0 && index < fGlyphs.size(); ++index)
        fGlyphs[index].advance += EndsCluster(index) ? inStyle.kern : 0;
    fStyles.push_back(inStyle);
}

void Line::SpaceDigitsEvenly(
    const TextStyle& inStyle, std::u16string_view inText, KyIndex inLocation, size_t inFirstGlyph)
{
    float widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, inStyle.font->Advance(inStyle.font->GlyphFor(digit)) * inStyle.size);
    for (size_t index = inFirstGlyph; index < fGlyphs.size(); ++index) {
        Glyph& glyph = fGlyphs[index];
        const char16_t character = inText[glyph.cluster - inLocation];
        const bool isAlone =
            EndsCluster(index) && (index == inFirstGlyph || fGlyphs[index - 1].cluster != glyph.cluster);
        if (glyph.font != inStyle.font || character < u'0' || character > u'9' || !isAlone)
            continue;
        // A digit 4 wide among digits up to 6 wide moves right by 1 and advances 6.
        glyph.offset.x += (widest - glyph.advance) / 2;
        glyph.advance = widest;
    }
}

double Line::Width(const KyRange& inRange) const
{
    double width = 0;
    for (const Glyph& glyph : fGlyphs)
        width += Holds(inRange, glyph.cluster) ? glyph.advance : 0;
    return width;
}

KyRange Line::VisibleRange() const
{
    KyIndex end = fRange.location;
    // The furthest index decides, not the last glyph, as right-to-left text stands in another
    // order.
    for (const Glyph& glyph : fGlyphs)
        end = glyph.isSpace ? end : std::max(end, glyph.cluster + 1);
    return { fRange.location, end - fRange.location };
}

std::vector<Line::Cluster> Line::Clusters() const
{
    std::vector<Cluster> clusters;
    for (const Glyph& glyph : fGlyphs) {
        if (clusters.empty() || clusters.back().location != glyph.cluster)
            clusters.push_back({ glyph.cluster, 0 });
        clusters.back().width += glyph.advance;
    }
    // Glyphs stand from left to right, while the typesetter searches the clusters by index.
    std::ranges::sort(clusters, {}, &Cluster::location);
    return clusters;
}

void Line::HangTrailingSpace()
{
    const KyRange visible = VisibleRange();
    // The range of the line stays as it was, so it still counts the characters of the removed
    // glyphs.
    if (visible.length > 0)
        std::erase_if(fGlyphs, [&](const Glyph& inGlyph) { return !Holds(visible, inGlyph.cluster); });
}

void Line::Justify(double inExtra)
{
    const bool atSpaces = inExtra > 0 && std::ranges::any_of(fGlyphs, &Glyph::isSpace);
    std::vector<Glyph*> gaps;
    // The last glyph is left out, as nothing follows it that could move. An extra 12 over 3 gaps
    // gives each of them 4.
    for (size_t index = 0; index + 1 < fGlyphs.size(); ++index) {
        if (atSpaces ? fGlyphs[index].isSpace : EndsCluster(index))
            gaps.push_back(&fGlyphs[index]);
    }
    for (Glyph* glyph : gaps)
        glyph->advance += float(inExtra / gaps.size());
    // Rounding must not leave a squeezed line a hair wider than was asked for.
    constexpr float kMargin = 1.0f / 1024;
    if (!gaps.empty())
        gaps.back()->advance -= kMargin;
}

void Line::Replace(const KyRange& inRange, const Line* inToken)
{
    const auto isCut = [&](const Glyph& inGlyph) { return Holds(inRange, inGlyph.cluster); };
    // Nothing before the first cut glyph is removed, so this index still holds after the erasure;
    // when none is cut, the token goes to the end.
    const auto place = std::ranges::find_if(fGlyphs, isCut) - fGlyphs.begin();
    std::erase_if(fGlyphs, isCut);
    if (inToken == nullptr)
        return;
    const auto first = fGlyphs.insert(fGlyphs.begin() + place, inToken->fGlyphs.begin(), inToken->fGlyphs.end());
    for (Glyph& glyph : std::span(first, inToken->fGlyphs.size())) {
        // The token becomes one cluster at the start of the range. Its styles are renumbered
        // before they are added, as the present count is their offset.
        glyph.cluster = inRange.location;
        glyph.style += fStyles.size();
    }
    fStyles.insert(fStyles.end(), inToken->fStyles.begin(), inToken->fStyles.end());
}

void Line::Draw(DwContextRef inContext) const
{
    std::vector<Dwend::PlacedGlyph> stretch;
    stretch.reserve(fGlyphs.size());
    float left = 0;
    float pen = 0;
    for (size_t index = 0; index < fGlyphs.size(); ++index) {
        const Glyph& glyph = fGlyphs[index];
        const TextStyle& style = fStyles[glyph.style];
        stretch.push_back({ glyph.font, style.size, glyph.glyph, { pen + glyph.offset.x, glyph.offset.y } });
        pen += glyph.advance;
        // Separate calls of Append may have stored equal styles, so the styles are compared too
        // and an underline runs on unbroken.
        const bool continues = index + 1 < fGlyphs.size()
            && (fGlyphs[index + 1].style == glyph.style || fStyles[fGlyphs[index + 1].style] == style);
        if (continues)
            continue;
        DrawStretch(inContext, style, stretch, left, pen);
        stretch.clear();
        left = pen;
    }
}

}
