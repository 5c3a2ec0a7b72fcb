/*
 * The annotation layer's painting, done in layers so that later parts lie over earlier ones. First
 * come band fills and lines, then modification arrows with their dashed guides, then the model's
 * strokes and the stroke being drawn, then snapshot strokes when shown, and last the crosshair
 * with its readout box. Each painting method builds a pixel map from the viewport and the
 * component size, and that map places frequencies along x and levels along y. Dynamic-range fills
 * come from a cache for live strokes and from frozen copies on the stroke for snapshot strokes;
 * both go through paintDrBand. The anonymous helpers limit filled and dashed shapes to the region
 * being painted, so very large layers stay cheap.
 */
#include "kit/annotations/AnnotationLayer.h"

#include <cmath>
#include "kit/TextWidth.h"
#include "kit/annotations/AnnotationLayerPixelMap.h"
#include "kit/annotations/AnnotationNumerics.h"

// How the annotation layer paints itself; its input handling, selection and editing are in
// AnnotationLayer.cpp.

namespace
{
    using PixelMap = AnnotationLayerPixelMap;

    const juce::Colour arrowColour = juce::Colour (0xffff6b6b).withAlpha (0.7f);
    const juce::Colour guideColour = juce::Colour (0xff00c9db).withAlpha (0.25f);
    const juce::Colour labelShadowColour { 0xaa000000 };
    const juce::Colour labelTextColour = juce::Colours::white.withAlpha (0.9f);
    const juce::Colour drawnStrokeColour { 0x99ff6b6b };

    constexpr float labelFontHeight = 10.0f;
    constexpr float readoutFontHeight = 11.0f;
    constexpr float checkboxFontHeight = 13.0f;
    constexpr int bandNoteLength = 24;
    constexpr float curveThickness = 2.0f;
    constexpr float arrowHeadSize = 6.0f;
    /** Guide lines: on, then off, in pixels. */
    constexpr float guideDashes[] = { 4.0f, 4.0f };
    // The frame number passed to hash2d advances once every 45 ms, so edge jitter stays the same
    // across repaints within that window.
    constexpr juce::uint32 flickerFrameMs = 45;

    // Readout box geometry in pixels: the row height per line, the padding added to the widest
    // line, the offset from the cursor, the gap used when the box flips to the cursor's other
    // side, and the least distance kept from the layer's top and left.
    constexpr int readoutRowHeight = 18;
    constexpr int readoutPadding = 12;
    constexpr int readoutOffset = 12;
    constexpr int readoutFlipGap = 8;
    constexpr int readoutEdgeMargin = 4;

    // Shared by live strokes, snapshot strokes and the stroke being drawn, so all curves get the
    // same thickness, joins and caps.
    void strokeCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (curveThickness, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    /** The path through a stroke's points at the levels the function gives for each index. */
    template <typename LevelAt>
    juce::Path curveThrough (const Stroke& stroke, const PixelMap& map, LevelAt&& levelAt)
    {
        juce::Path path;

        // x always comes from each point's own frequency and only y from levelAt, so edge
        // following and jitter move points vertically only.
        for (int i = 0; i < stroke.points.size(); ++i)
        {
            const juce::Point<float> pixel (map.x (stroke.points.getReference (i).x), map.y (levelAt (i)));

            // With no points the path stays empty; callers only pass strokes of two or more
            // points.
            if (i == 0)
                path.startNewSubPath (pixel);
            else
                path.lineTo (pixel);
        }

        return path;
    }

    // The stroke's own y values as a vector, so that drawEdge can pair the level edge with the
    // drawn line as the two sides of a band.
    std::vector<float> ownLevels (const Stroke& stroke)
    {
        std::vector<float> levels;
        levels.reserve ((size_t) stroke.points.size());

        for (const auto& pt : stroke.points)
            levels.push_back (pt.y);

        return levels;
    }

    /** Shadow first, one pixel right and down, then the text. */
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
    {
        g.setFont (labelFontHeight);
        g.setColour (labelShadowColour);
        g.drawText (text, box.translated (1, 1), justification, false);
        g.setColour (labelTextColour);
        g.drawText (text, box, justification, false);
    }

    juce::String frequencyLabel (float f)
    {
        // Two decimals either way: 1500 gives "1.50 kHz" and 999.5 gives "999.50 Hz".
        return f >= 1000.0f ? juce::String (f / 1000.0f, 2) + " kHz" : juce::String (f, 2) + " Hz";
    }

    void drawArrowHead (juce::Graphics& g, juce::Point<float> tip, float angle)
    {
        // Each corner lies arrowHeadSize pixels from the tip, and the three corners are a third of
        // a turn apart, so one corner points along the angle; an angle of 0 points right.
        const auto corner = [&] (float a) { return tip + juce::Point<float> (std::cos (a), std::sin (a)) * arrowHeadSize; };
        const float third = juce::MathConstants<float>::twoPi / 3.0f;
        juce::Path head;
        head.addTriangle (corner (angle), corner (angle + third), corner (angle - third));
        g.fillPath (head);
    }

    /** The part of an area over what is being painted, with a pixel to spare: the framework
        fills a rectangle in fixed point, which one along the whole of a layer millions of pixels
        long overflows, and then it shows nothing. */
    juce::Rectangle<float> shownPart (const juce::Graphics& g, juce::Rectangle<float> area)
    {
        return area.getIntersection (g.getClipBounds().toFloat().expanded (1.0f));
    }

    /** A dashed guide across the layer at a position: top to bottom (vertical), else left to
        right, over the given length. Only the part over what is being painted is dashed, from a
        whole dash period before it so that every dash keeps its place: dashed over the whole
        length, a layer far taller or wider than what is shown built a dash every few pixels of it
        on every paint. */
    void drawGuide (juce::Graphics& g, float at, float length, bool vertical)
    {
        const auto clip = g.getClipBounds().toFloat();
        const float period = guideDashes[0] + guideDashes[1];
        const float shownFrom = vertical ? clip.getY() : clip.getX();
        const float shownTo = vertical ? clip.getBottom() : clip.getRight();
        // Example: the period is 8, so a clip starting at 1003 gives from = floor(125.375) * 8 =
        // 1000, the same dash phase a line from 0 would have; to reaches one period past the clip,
        // capped at length.
        const float from = juce::jmax (0.0f, std::floor (shownFrom / period) * period);
        const float to = juce::jmin (length, shownTo + period);

        // Skips an empty or inverted range, as when the clip lies beyond the layer's length or the
        // length is zero.
        if (! (from < to))
            return;

        juce::Path line, dashed;
        line.startNewSubPath (vertical ? juce::Point<float> (at, from) : juce::Point<float> (from, at));
        line.lineTo (vertical ? juce::Point<float> (at, to) : juce::Point<float> (to, at));
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, guideDashes, 2);
        g.setColour (guideColour);
        g.fillPath (dashed);
    }
}

void AnnotationLayer::paint (juce::Graphics& g)
{
    // A layer without area has nothing to paint, so no pixel maps are built for it.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // The order of these calls is the stacking order: each call paints over the ones before it.
    paintBands (g);
    paintModifications (g);
    paintStrokes (g);

    if (model.snapshotsVisible)
        paintSnapshotStrokes (g);

    // The crosshair goes last so its readout box is never covered.
    paintCrosshair (g);
}

void AnnotationLayer::paintBands (juce::Graphics& g)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* band : model.bands)
    {
        // A selected band gets a more opaque line and fill and a line of twice the width.
        const bool selected = band->id == selectedBandId;
        const auto lineColour = band->colour.withAlpha (selected ? 0.7f : 0.4f);
        const auto fillColour = band->colour.withAlpha (selected ? 0.12f : 0.06f);
        const float lineWidth = selected ? 2.0f : 1.0f;
        // When this is false, only the value1 line is drawn, with no fill and no second line.
        const bool twoLines = ! isOneLineBand (*band);
        const float l1 = map.line (*band, band->value1);
        const float l2 = map.line (*band, band->value2);
        const bool frequencyBand = PixelMap::isFrequencyBand (*band);

        // Frequency bands run top to bottom, level bands left to right.
        const auto across = [&] (float at, float from, float to)
        {
            return frequencyBand ? juce::Line<float> (at, from, at, to) : juce::Line<float> (from, at, to, at);
        };
        // Band lines span the full height for frequency bands and the full width for level bands.
        const float length = frequencyBand ? map.h : map.w;

        if (twoLines)
        {
            g.setColour (fillColour);
            // The fill spans the two lines whichever order value1 and value2 are in; shownPart
            // trims it to the painted region before the fixed-point fill.
            const float low = juce::jmin (l1, l2), size = std::abs (l2 - l1);
            g.fillRect (shownPart (g, frequencyBand ? juce::Rectangle<float> (low, 0.0f, size, map.h)
                                                    : juce::Rectangle<float> (0.0f, low, map.w, size)));
        }

        g.setColour (lineColour);
        g.drawLine (across (l1, 0.0f, length), lineWidth);

        if (twoLines)
            g.drawLine (across (l2, 0.0f, length), lineWidth);

        if (band->note.isEmpty())
            continue;

        // Notes longer than 24 characters are cut to 24 and followed by "...".
        const auto text = band->note.length() > bandNoteLength ? band->note.substring (0, bandNoteLength) + "..."
                                                               : band->note;

        // Frequency-band labels sit near the top in a 160-wide box starting 40 px left of the
        // lines' midpoint; level-band labels sit 12 px from the left, with their 14-high box
        // centred on the midpoint.
        if (frequencyBand)
            drawLabel (g, text, { (int) ((l1 + l2) / 2.0f - 40.0f), 12, 160, 14 }, juce::Justification::centred);
        else
            drawLabel (g, text, { 12, (int) ((l1 + l2) / 2.0f - 7.0f), 160, 14 }, juce::Justification::centredLeft);
    }
}

void AnnotationLayer::paintModifications (juce::Graphics& g)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* mod : model.modifications)
    {
        // A modification whose band no longer exists is skipped without notice.
        const auto* band = model.findBand (mod->bandId);

        if (band == nullptr)
            continue;

        const bool frequencyBand = PixelMap::isFrequencyBand (*band);
        // The moved edge is clamped to the ViewportRange limits, not to the current view, so an
        // arrow can reach off screen but never past those limits.
        const float low = frequencyBand ? ViewportRange::minFrequency : ViewportRange::minDb;
        const float high = frequencyBand ? ViewportRange::maxFrequency : ViewportRange::maxDb;
        // The near edge moves by +delta and the far edge by −delta. Example: a band from 100 to
        // 200 Hz with delta 20 and nearIsValue1 set draws arrows from 100 to 120 and from 200 to
        // 180.
        const float nearEdge = mod->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = mod->nearIsValue1 ? band->value2 : band->value1;

        const auto drawSide = [&] (float edge, float moved, const juce::String& text)
        {
            // a is the edge as it stands and b is the moved edge, both in pixels along the band's
            // own axis.
            const float a = map.line (*band, edge);
            const float b = map.line (*band, juce::jlimit (low, high, moved));

            if (frequencyBand)
            {
                // Frequency arrows run horizontally at mid-height, with a vertical guide at the
                // moved position.
                const float m = map.h / 2.0f;
                drawGuide (g, b, map.h, true);
                g.setColour (arrowColour);
                g.drawLine (a, m, b, m, 1.5f);
                // The head points right (angle 0) when the edge moves to a larger x, else left
                // (pi).
                drawArrowHead (g, { b, m }, b > a ? 0.0f : juce::MathConstants<float>::pi);

                if (text.isNotEmpty())
                    drawLabel (g, text, { (int) ((a + b) / 2.0f - 30.0f), (int) m - 18, 60, 14 }, juce::Justification::centred);
            }
            else
            {
                const float m = map.w / 2.0f;
                drawGuide (g, b, map.w, false);
                g.setColour (arrowColour);
                g.drawLine (m, a, m, b, 1.5f);
                // Pixel y grows downward, so pi/2 points the head down when b is below a.
                drawArrowHead (g, { m, b }, (b > a ? 0.5f : -0.5f) * juce::MathConstants<float>::pi);

                if (text.isNotEmpty())
                    drawLabel (g, text, { (int) m + 8, (int) ((a + b) / 2.0f - 7.0f), 60, 14 }, juce::Justification::centredLeft);
            }
        };

        drawSide (nearEdge, nearEdge + mod->delta, mod->nearText);

        // A one-line band shows only its near-side arrow.
        if (! isOneLineBand (*band))
            drawSide (farEdge, farEdge - mod->delta, mod->farText);
    }
}

void AnnotationLayer::paintStrokes (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const PixelMap map (viewport, w, h);

    if (model.layersVisible)
    {
        // One frame number is shared by every stroke in this paint, so all jittered edges move
        // together.
        const juce::uint32 frame = juce::Time::getMillisecondCounter() / flickerFrameMs;

        for (auto* stroke : model.strokes)
        {
            if (! stroke->visible || stroke->points.size() < 2)
                continue;

            // drawingMode is clamped to the table, so an out-of-range mode uses the first or last
            // style.
            const auto& style = strokeStyles[(size_t) juce::jlimit (0, (int) strokeStyles.size() - 1, stroke->drawingMode)];
            // Without a cache entry, a stroke gets no dynamic-range fill or edge, and its line
            // cannot follow the edge.
            const auto* entry = findDrCache (*stroke);

            if (entry != nullptr)
            {
                if (style.fillDr)
                    paintStrokeDr (g, *stroke, entry->drUpper, entry->drLower, 0.18f, w, h);

                if (style.drawEdge)
                    paintStrokeDr (g, *stroke, entry->levelEdge, ownLevels (*stroke), 0.12f, w, h);
            }

            // A line kind of 0 means no curve; a hidden label also suppresses the curve here.
            if (style.lineKind == 0 || ! stroke->labelVisible)
                continue;

            // Following needs line kind 2 or 3 and exactly one edge value per point; otherwise the
            // curve uses the stroke's own levels.
            const bool follow = (style.lineKind == 2 || style.lineKind == 3) && entry != nullptr
                                && entry->levelEdge.size() == (size_t) stroke->points.size();

            const auto levelAt = [&] (int i)
            {
                const float v = stroke->points.getReference (i).y;

                if (! follow)
                    return v;

                const float e = entry->levelEdge[(size_t) i];
                // edgeFollow blends from the stroke's own level (0) to the edge (1). Example: v =
                // −20, e = −10 and a follow of 0.5 give −15.
                float level = v + (e - v) * style.edgeFollow;

                if (style.edgeJitter > 0.0f)
                    level += hash2d ((juce::uint32) i, frame) * (e - level) * style.edgeJitter;

                return level;
            };

            strokeCurve (g, curveThrough (*stroke, map, levelAt), stroke->colour.withAlpha (0.85f));
        }
    }

    // What is being drawn shows even with the layers hidden.
    if (drawing && drawnPoints.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath (drawnPoints.front());

        for (size_t i = 1; i < drawnPoints.size(); ++i)
            path.lineTo (drawnPoints[i]);

        strokeCurve (g, path, drawnStrokeColour);
    }
}

void AnnotationLayer::paintSnapshotStrokes (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    for (auto* snapshot : model.snapshots)
    {
        if (! snapshot->visible)
            continue;

        // One layer per snapshot, so that its strokes fade together rather than over each other.
        const float alpha = snapshotOpacityLevels[(size_t) juce::jlimit (0, Snapshot::maxOpacity, snapshot->opacity)].alpha;
        // A fully opaque snapshot is drawn directly, without the cost of a transparency layer.
        const bool layered = alpha < 1.0f;

        if (layered)
            g.beginTransparencyLayer (alpha);

        for (const auto& stroke : snapshot->strokes)
            if (stroke.visible && stroke.points.size() >= 2)
                drawStroke (g, stroke, viewport, w, h);

        if (layered)
            g.endTransparencyLayer();
    }
}

void AnnotationLayer::drawStroke (juce::Graphics& g, const Stroke& stroke, const ViewportRange& range, float width, float height)
{
    const auto& style = strokeStyles[(size_t) juce::jlimit (0, (int) strokeStyles.size() - 1, stroke.drawingMode)];

    // An empty frozen upper edge means no dynamic range was captured, so only the curve is drawn.
    if (! stroke.frozenDrUpper.isEmpty())
    {
        if (style.fillDr)
            paintDrBand (g, stroke, stroke.frozenDrUpper, stroke.frozenDrLower, 0.18f, range, width, height);

        if (style.drawEdge)
            paintDrBand (g, stroke, stroke.frozenLevelEdge, ownLevels (stroke), 0.12f, range, width, height);
    }

    if (style.lineKind == 0)
        return;

    const PixelMap map (range, width, height);
    // Snapshot curves use only their own levels and never follow an edge; they are drawn at alpha
    // 0.6 against 0.85 for live strokes.
    strokeCurve (g, curveThrough (stroke, map, [&] (int i) { return stroke.points.getReference (i).y; }),
                 stroke.colour.withAlpha (0.6f));
}

// The live-stroke entry point: the same band fill, placed through the layer's current viewport.
void AnnotationLayer::paintStrokeDr (juce::Graphics& g, const Stroke& stroke, juce::Span<const float> a,
                                     juce::Span<const float> b, float alpha, float width, float height)
{
    paintDrBand (g, stroke, a, b, alpha, viewport, width, height);
}

void AnnotationLayer::paintDrBand (juce::Graphics& g, const Stroke& stroke, juce::Span<const float> a,
                                   juce::Span<const float> b, float alpha, const ViewportRange& range,
                                   float width, float height)
{
    const int n = stroke.points.size();

    // Both spans must hold one value per point; on any mismatch the fill is skipped rather than
    // read out of range.
    if (n < 2 || a.size() != (size_t) n || b.size() != (size_t) n)
        return;

    const PixelMap map (range, width, height);
    const auto pixel = [&] (int i, float level)
    {
        // y is clamped to the layer's height, so far-off levels cannot stretch the path beyond the
        // layer.
        return juce::Point<float> (map.x (stroke.points.getReference (i).x), juce::jlimit (0.0f, height, map.y (level)));
    };

    juce::Path band;
    // The upper outline runs left to right through each point's maximum, then back right to left
    // through its minimum, so the closed shape is a band whichever span is higher at each point.
    band.startNewSubPath (pixel (0, juce::jmax (a[0], b[0])));

    for (int i = 1; i < n; ++i)
        band.lineTo (pixel (i, juce::jmax (a[(size_t) i], b[(size_t) i])));

    for (int i = n; --i >= 0;)
        band.lineTo (pixel (i, juce::jmin (a[(size_t) i], b[(size_t) i])));

    band.closeSubPath();
    g.setColour (stroke.colour.withAlpha (alpha));
    g.fillPath (band);
}

juce::StringArray AnnotationLayer::getReadoutLines() const
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const float f = map.frequency (hoverX);
    const float level = map.level (hoverY);
    juce::StringArray lines;
    float readLevel = 0.0f, drFrom = 0.0f, drTo = 0.0f;

    // The measurement line appears only in measure mode with a callback that returns true, having
    // filled in the level and dynamic range at the hovered frequency.
    if (mode == measure && getReadoutAt && getReadoutAt (f, readLevel, drFrom, drTo))
        lines.add (frequencyLabel (f) + "   Lvl " + formatSigned2 (readLevel) + " dB   DR " + formatSigned2 (drFrom)
                   + " to " + formatSigned2 (drTo) + " dB");

    // The cursor line is always present and always last, and here the frequency is always in Hz,
    // unlike frequencyLabel.
    lines.add (juce::String (f, 2) + " Hz   " + formatSigned2 (level) + " dB");
    return lines;
}

void AnnotationLayer::paintCrosshair (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // Drawn while the crosshair is shown or a press is held, and only with the hover point inside
    // the layer.
    if (! (crosshairShown || pressed) || ! (hoverX >= 0.0f && hoverX <= (float) w && hoverY >= 0.0f && hoverY <= (float) h))
        return;

    const auto frameColour = pressed ? Theme::textTertiary() : Theme::textFaint();
    g.setColour (frameColour);
    // Line positions are truncated to whole pixels, and shownPart limits each line's length to the
    // painted region.
    const auto vertical = shownPart (g, { (float) (int) hoverX, 0.0f, 1.0f, (float) h });
    const auto horizontal = shownPart (g, { 0.0f, (float) (int) hoverY, (float) w, 1.0f });
    g.drawVerticalLine ((int) hoverX, vertical.getY(), vertical.getBottom());
    g.drawHorizontalLine ((int) hoverY, horizontal.getX(), horizontal.getRight());

    if (pressed)
    {
        g.setColour (Theme::accent().withAlpha (0.7f));
        g.drawEllipse (hoverX - 4.0f, hoverY - 4.0f, 8.0f, 8.0f, 1.0f);
    }

    const auto lines = getReadoutLines();
    const juce::Font font { juce::FontOptions (readoutFontHeight) };
    int boxWidth = readoutPadding;

    // The box is as wide as the widest line plus padding, and never narrower than the padding.
    for (const auto& line : lines)
        boxWidth = juce::jmax (boxWidth, (int) textLineWidth (font, line) + readoutPadding);

    const int boxHeight = readoutRowHeight * lines.size();
    int left = (int) hoverX + readoutOffset;
    int top = (int) hoverY + readoutOffset;

    // Flips to the cursor's left when the box would come within the margin of the right edge.
    // Example: w = 400, hoverX = 350 and a box 150 wide give left = 362; since 512 > 396, left
    // becomes 350 − 150 − 8 = 192.
    if (left + boxWidth > w - readoutEdgeMargin)
        left = (int) hoverX - boxWidth - readoutFlipGap;

    if (top + boxHeight > h - readoutEdgeMargin)
        top = (int) hoverY - boxHeight - readoutFlipGap;

    // After flipping, the box is held at least the margin from the top and left; a box wider than
    // the layer can still pass the right edge.
    left = juce::jmax (readoutEdgeMargin, left);
    top = juce::jmax (readoutEdgeMargin, top);

    const juce::Rectangle<float> box ((float) left, (float) top, (float) boxWidth, (float) boxHeight);
    g.setColour (Theme::surface (1.0f).withAlpha ((juce::uint8) 221));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (frameColour);
    g.drawRoundedRectangle (box, 3.0f, 0.5f);

    g.setFont (font);
    g.setColour (pressed ? Theme::textPrimary() : Theme::textBody());

    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], left, top + readoutRowHeight * i, boxWidth, readoutRowHeight, juce::Justification::centred, false);
}

void AnnotationLayer::checkboxLabel (juce::Graphics& g, const juce::String& label, juce::Rectangle<float> bounds,
                                     juce::Colour colour, bool ticked)
{
    juce::StringArray lines;
    // The label is split into rows; an empty label gets one empty row so that the prefix has
    // somewhere to go.
    lines.addLines (label);

    if (lines.isEmpty())
        lines.add ({});

    // The prefix depends on the ticked state and is added to the first row only.
    lines.set (0, juce::String (juce::CharPointer_UTF8 (ticked ? "\xe2\x98\x91 " : "\xe2\x98\x90 ")) + lines[0]);

    const auto font = juce::Font (juce::FontOptions (checkboxFontHeight)).boldened();
    g.setFont (font);

    g.setColour (colour.withAlpha (0.1f));
    g.fillRoundedRectangle (bounds, 3.0f);
    // A 3-px accent bar along the left edge, fainter when ticked.
    g.setColour (colour.withAlpha (ticked ? 0.25f : 0.5f));
    g.fillRoundedRectangle (bounds.getX(), bounds.getY(), 3.0f, bounds.getHeight(), 1.5f);

    // Ticked items get dimmer text and a strike line through each row.
    const auto textColour = colour.withAlpha (ticked ? 0.4f : 0.9f);
    g.setColour (textColour);

    for (int i = 0; i < lines.size(); ++i)
    {
        // Rows are 16 px apart, starting 5 px below the top of the bounds.
        const int rowTop = (int) (bounds.getY() + 5.0f + 16.0f * (float) i);
        g.drawText (lines[i], (int) (bounds.getX() + 8.0f), rowTop, (int) (bounds.getWidth() - 12.0f), 16,
                    juce::Justification::centredLeft, false);

        if (! ticked)
            continue;

        const float x = bounds.getX() + 8.0f;
        // The strike line sits at the row's vertical middle and runs the measured width of that
        // row's text, prefix included on the first row.
        const float y = (float) rowTop + 8.0f;
        g.setColour (colour.withAlpha (0.5f));
        g.drawLine (x, y, x + textLineWidth (font, lines[i]), y, 1.0f);
        // Restores the text colour for the next row.
        g.setColour (textColour);
    }
}
