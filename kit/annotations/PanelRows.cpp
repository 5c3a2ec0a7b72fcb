/*
 * Implements the row and header helpers that the annotation side panels share: line breaking,
 * click-zone geometry, hover tracking, painting and viewport setup. All of them work from the
 * PanelRowMetrics and PanelHeaderMetrics constants, so layout, drawing and hit-testing use the
 * same numbers. A panel wraps each row's text with wrapRowText to size the row and paints it from
 * a PanelRowParams with paintPanelRow. It maps pointer positions back through rowHitZonesAt and
 * trackPanelRowHover. Hover state lives in ints the caller owns; these functions only update them
 * and repaint when they change.
 */
#include "kit/annotations/PanelRows.h"
#include "kit/TextWidth.h"
#include "kit/Theme.h"

namespace
{
    using namespace PanelRowMetrics;

    // Returned as the only line when a row's text is blank, so a record without a note still gets
    // one line.
    const juce::String emptyNoteText ("(no note)");

    // Wrapping, measuring and painting all build their fonts here, so the widths measured while
    // wrapping match what paintPanelRow draws.
    juce::Font rowFont (float height, bool bold)
    {
        return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
    }

    /** Appends the wrapped lines of one non-empty source line. */
    void wrapSourceLine (const juce::String& line, float maxWidth, const juce::Font& font,
                         juce::StringArray& result)
    {
        // The line being built; it goes into result only when the next word would overflow it, or
        // at the end.
        juce::String current;

        // Empty tokens, as runs of spaces may give, are skipped, so several blanks between words
        // collapse to one space.
        for (const auto& word : juce::StringArray::fromTokens (line, " ", ""))
        {
            if (word.isEmpty())
                continue;

            // Only a word that starts a line and is wider than maxWidth on its own is broken by
            // characters. A long word that follows other words moves whole to a new line, and from
            // then on current is not empty, so it is kept whole even if it overflows.
            if (current.isEmpty() && textLineWidth (font, word) > maxWidth)
            {
                juce::String part;

                // Characters are added one at a time, and when one more would overflow, the part
                // so far becomes a line. The isNotEmpty check keeps at least one character per
                // line even when a single glyph is wider than maxWidth, so the loop always
                // advances. With room for four characters, a ten-character word gives two lines of
                // four, and the last two stay in part.
                for (auto c = word.getCharPointer(); ! c.isEmpty(); ++c)
                {
                    const auto longer = part + juce::String::charToString (*c);

                    if (part.isNotEmpty() && textLineWidth (font, longer) > maxWidth)
                    {
                        result.add (part);
                        part = juce::String::charToString (*c);
                    }
                    else
                    {
                        part = longer;
                    }
                }

                // The word's last piece stays open as the current line, so the next words can join
                // it.
                current = part;
                continue;
            }

            // Words are joined with one space; when the joined line overflows, the finished line
            // is flushed and the word starts the next one.
            const auto candidate = current.isEmpty() ? word : current + " " + word;

            if (current.isNotEmpty() && textLineWidth (font, candidate) > maxWidth)
            {
                result.add (current);
                current = word;
            }
            else
            {
                current = candidate;
            }
        }

        // Added even when empty, as for a source line of blanks only, so each source line yields
        // at least one line.
        result.add (current);
    }

}

void drawPanelIcon (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, float opacity)
{
    // A drawable sets its own fill while painting, which drops an opacity set on the context
    // beforehand, so the opacity has to travel with the draw call.
    g.setOpacity (opacity);
    icon.drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}

// rowHitZonesAt sets at most one of the three, so this order only decides for zones built another
// way.
int RowHitZones::zoneCode() const noexcept
{
    if (remove)   return PanelRowZone::remove;
    if (eye)      return PanelRowZone::eye;
    if (download) return PanelRowZone::download;
    return PanelRowZone::none;
}

RowHitZones rowHitZonesAt (float x, int rowWidth, bool downloadEnabled) noexcept
{
    RowHitZones zones;
    // Zones are measured from the right edge. With rowWidth 300, x above 276 is remove, above 258
    // eye, and above 240 download (only when enabled), so each zone is the strip between its own
    // threshold and the next one to its right.
    zones.remove = x > (float) (rowWidth - deleteSlot);
    zones.eye = ! zones.remove && x > (float) (rowWidth - eyeSlot);
    zones.download = downloadEnabled && ! zones.remove && ! zones.eye && x > (float) (rowWidth - downloadSlot);
    zones.checkBox = x < (float) checkBoxZone;
    return zones;
}

void trackPanelRowHover (juce::Component& rowList, int& hoverRow, int& hoverZone, int newRow, int newZone)
{
    // The cursor is set on every call, but the repaint happens only when the row or the zone
    // really changed.
    rowList.setMouseCursor (newZone != PanelRowZone::none ? juce::MouseCursor::PointingHandCursor
                                                          : juce::MouseCursor::NormalCursor);

    if (newRow != hoverRow || newZone != hoverZone)
    {
        hoverRow = newRow;
        hoverZone = newZone;
        rowList.repaint();
    }
}

float panelRowTextWidth (const juce::String& text, float fontHeight, bool bold)
{
    return textLineWidth (rowFont (fontHeight, bold), text);
}

juce::StringArray wrapRowText (const juce::String& text, int rowWidth, bool withDownload, int indent)
{
    // The text width is rowWidth less the left inset and the icon slots on the right. With
    // rowWidth 300, a negative indent and no download, this is 300 - 28 - 42 = 230 pixels. jmax
    // keeps it at least 1, so wrapping never works against a zero or negative width.
    const auto maxWidth = (float) juce::jmax (1, rowWidth - (indent < 0 ? textInsetWithCheckBox : indent)
                                                     - (withDownload ? downloadSlot : eyeSlot));
    // Trimming the whole text also drops leading and trailing blank lines, so they add no empty
    // lines to the row.
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return juce::StringArray (emptyNoteText);

    const auto font = rowFont (textFontHeight, true);
    juce::StringArray result;

    // Each source line is wrapped on its own, so an explicit line break always starts a new line,
    // and an empty inner line is kept to preserve the gap.
    for (const auto& line : juce::StringArray::fromLines (trimmed))
    {
        if (line.isEmpty())
            result.add ({});
        else
            wrapSourceLine (line, maxWidth, font, result);
    }

    return result;
}

void paintPanelRow (juce::Graphics& g, const PanelRowParams& p)
{
    const auto W = p.width;
    const auto y = p.y;
    const auto h = p.height;
    const auto hoverLit = p.hovered && p.hoverHighlight;

    if (p.background)
    {
        // The background is inset 4 pixels at the sides and 2 at top and bottom. Up to three fills
        // stack on it: the base, a faint accent when ticked, then the hover tint over both.
        const auto area = juce::Rectangle<int> (p.indent + 4, y + 2, W - 8, h - 4).toFloat();
        constexpr float corner = 6.0f;

        g.setColour (Theme::rowFill());
        g.fillRoundedRectangle (area, corner);

        if (p.ticked)
        {
            g.setColour (Theme::accent().withAlpha (0.05f));
            g.fillRoundedRectangle (area, corner);
        }

        if (hoverLit)
        {
            g.setColour (Theme::scrollbarThumb());
            g.fillRoundedRectangle (area, corner);
        }
    }

    // The two dimmings multiply: a ticked row of a hidden record draws its text at 0.4 × 0.45 =
    // 0.18.
    const auto textAlpha = (p.ticked ? 0.4f : 0.9f) * (p.visible ? 1.0f : 0.45f);
    // A null lines pointer paints against an empty array, so n and shown are 0 and only the check
    // box, caption and icons are drawn.
    const auto noLines = juce::StringArray();
    const auto& lines = p.lines != nullptr ? *p.lines : noLines;
    const auto n = lines.size();

    const auto textX = (p.showCheckBox ? textInsetWithCheckBox : textInset) + p.indent;
    const auto availW = (float) juce::jmax (1, W - (p.downloadIcon != nullptr ? 18 : 0) - textX - eyeSlot);

    // The block of lines plus caption is centred in the row, and jmax stops it starting above the
    // row when it is taller. shown counts the lines that fit between textTop and the row's bottom,
    // at least 1 but no more than exist. With a 44-pixel row and 3 lines, blockH is 48, textTop is
    // y, and 44 / 16 gives 2 lines drawn.
    const auto blockH = lineHeight * n + (p.caption.isNotEmpty() ? captionHeight : 0);
    const auto textTop = y + juce::jmax (0, (h - blockH) / 2);
    const auto shown = juce::jmin (n, juce::jmax (1, (y + h - textTop) / lineHeight));

    if (p.showCheckBox)
    {
        constexpr float boxX = 8.0f, boxSize = 14.0f;
        // The box is centred on the text block measured from textTop, which is the row's centre
        // unless the block is taller than the row.
        const auto cy = (float) (blockH - (int) boxSize) * 0.5f + (float) textTop;

        g.setColour (Theme::accent().withAlpha (p.ticked ? 0.8f : 0.5f));
        g.drawRoundedRectangle (boxX, cy, boxSize, boxSize, 2.0f, 1.0f);

        if (p.ticked)
        {
            juce::Path tick;
            // The tick's x coordinates are fixed to the box at x 8, so it runs from 11 to 20,
            // inside the 14-pixel box.
            tick.startNewSubPath (11.0f, cy + 7.0f);
            tick.lineTo (14.0f, cy + 10.0f);
            tick.lineTo (20.0f, cy + 3.0f);
            g.setColour (Theme::accent());
            g.strokePath (tick, juce::PathStrokeType (1.5f));
        }
    }

    const auto textFont = rowFont (textFontHeight, true);
    const auto smallFont = rowFont (smallFontHeight, false);

    for (int i = 0; i < shown; ++i)
    {
        const auto lineY = textTop + lineHeight * i;

        g.setFont (textFont);
        g.setColour (p.colour.withAlpha (textAlpha));
        g.drawText (lines[i], textX, lineY, (int) availW, lineHeight, juce::Justification::centredLeft, false);

        if (p.ticked)
        {
            // The strike-through is as long as the line's text, capped at availW because the text
            // is not drawn past that width.
            const auto lw = juce::jmin (availW, textLineWidth (textFont, lines[i]));
            const auto strikeY = (float) (lineY + lineHeight / 2);
            g.setColour (p.colour.withAlpha (0.3f));
            g.drawLine ((float) textX, strikeY, (float) textX + lw, strikeY, 1.0f);
        }

        if (i == 0 && p.suffix.isNotEmpty())
        {
            // The suffix starts 6 pixels after the first line's text and must end 4 pixels before
            // the eye slot; if it does not fit whole, it is left out rather than cut.
            const auto sx = (float) textX + textLineWidth (textFont, lines[0]) + 6.0f;
            const auto limit = (float) (W - eyeSlot - 4);

            if (limit >= sx + textLineWidth (smallFont, p.suffix))
            {
                g.setFont (smallFont);
                g.setColour (p.visible ? Theme::textTertiary() : Theme::textFaint());
                g.drawText (p.suffix, (int) sx, lineY, (int) juce::jmax (0.0f, limit - sx), lineHeight,
                            juce::Justification::centredLeft, false);
            }
        }
    }

    if (p.caption.isNotEmpty())
    {
        g.setFont (smallFont);
        g.setColour (p.ticked ? Theme::textFaint() : Theme::textTertiary());
        // The caption sits right below the last line drawn rather than below all lines, so it
        // stays next to the visible text when lines are cut off.
        g.drawText (p.caption, textX, textTop + lineHeight * shown, (int) availW, captionHeight,
                    juce::Justification::centredLeft, false);
    }

    // The icon size follows the theme's icon scale, 24 pixels at scale 1. Icons are centred
    // vertically on the text block like the check box. off centres an icon in an 18-pixel slot;
    // the delete icon is centred in 20 pixels instead.
    const auto s = Theme::iconScale() * 24.0f;
    const auto iy = ((float) blockH - s) * 0.5f + (float) textTop;
    const auto off = (18.0f - s) * 0.5f;
    // The icon under the pointer is fully opaque. Otherwise icons are brighter on a lit row (0.9
    // against 0.55), and a hidden record's eye uses the dimmer pair (0.45 or 0.28).
    const auto normal = hoverLit ? 0.9f : 0.55f;
    const auto dim = hoverLit ? 0.45f : 0.28f;

    if (p.downloadIcon != nullptr)
        drawPanelIcon (g, *p.downloadIcon, { (float) (W - downloadSlot) + off, iy, s, s },
                  p.hoverZone == PanelRowZone::download ? 1.0f : normal);

    if (p.eyeIcon != nullptr)
        drawPanelIcon (g, *p.eyeIcon, { (float) (W - eyeSlot) + off, iy, s, s },
                  p.hoverZone == PanelRowZone::eye ? 1.0f : (p.visible ? normal : dim));

    if (p.deleteIcon != nullptr)
        drawPanelIcon (g, *p.deleteIcon, { (float) (W - deleteSlot) + (20.0f - s) * 0.5f, iy, s, s },
                  p.hoverZone == PanelRowZone::remove ? 1.0f : normal);

    // drawPanelIcon leaves the last icon's opacity on the context; resetting it keeps later
    // drawing opaque.
    g.setOpacity (1.0f);
}

//==============================================================================
juce::Rectangle<int> panelHeaderButtonBounds (int panelWidth, int insetFromRight) noexcept
{
    using namespace PanelHeaderMetrics;
    // With a 300-pixel panel and eyeInset 24, the eye button is (276, 16, 12, 12).
    return { panelWidth - insetFromRight, buttonTop, buttonSize, buttonSize };
}

void paintPanelHeader (juce::Graphics& g, juce::Rectangle<int> panelBounds, const juce::String& title)
{
    using namespace PanelHeaderMetrics;

    // The clip keeps the title and the separator inside the panel, and it also covers the header
    // icons the caller draws afterwards on this context.
    juce::Path clip;
    clip.addRectangle (panelBounds);
    g.reduceClipRegion (clip);

    // A panel shorter than the header gets a header of its own height; the separator is still
    // placed at the full header height, where the clip hides it.
    const auto header = panelBounds.withHeight (juce::jmin (panelBounds.getHeight(), height));

    g.setColour (Theme::textBody());
    g.setFont (rowFont (titleFontHeight, true));
    // The title has 8-pixel margins on each side; jmax keeps its width non-negative on very narrow
    // panels.
    g.drawText (title, header.getX() + 8, header.getY(), juce::jmax (0, header.getWidth() - 16), header.getHeight(),
                juce::Justification::centredLeft, false);

    g.setColour (Theme::separator());
    g.drawHorizontalLine (panelBounds.getY() + height, (float) panelBounds.getX(), (float) panelBounds.getRight());
}

void trackPanelHeaderHover (juce::Component& panel, int& hoveredButton, int newButton)
{
    panel.setMouseCursor (newButton != PanelHeaderButton::none ? juce::MouseCursor::PointingHandCursor
                                                               : juce::MouseCursor::NormalCursor);

    if (newButton != hoveredButton)
    {
        hoveredButton = newButton;
        panel.repaint();
    }
}

void clearPanelHeaderHover (juce::Component& panel, int& hoveredButton)
{
    // Repaints only when a button was lit, so the pointer leaving an idle header triggers no
    // repaint.
    if (hoveredButton != PanelHeaderButton::none)
    {
        hoveredButton = PanelHeaderButton::none;
        panel.repaint();
    }
}

void drawPanelHeaderIcon (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<int> bounds, bool hovered)
{
    drawPanelIcon (g, icon, bounds.toFloat(), hovered ? 1.0f : PanelHeaderMetrics::idleIconOpacity);
}

namespace
{
    // The look-and-feel asks the scroll bar itself for its thumb colour, never the viewport
    // around it, so the colour has to sit on the bar.
    void applyThumbColour (juce::Viewport& viewport)
    {
        viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::scrollbarThumb());
    }
}

void setUpPanelViewport (juce::Viewport& viewport, juce::Component& content)
{
    // false leaves the list's ownership with the caller; the viewport will not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    applyThumbColour (viewport);
}

void layOutPanelViewport (juce::Rectangle<int> panelBounds, juce::Viewport& viewport, juce::Component& content)
{
    auto area = panelBounds;
    // Uses the same jmin as paintPanelHeader, so a panel shorter than the header gets an empty
    // viewport rather than a negative height.
    area.removeFromTop (juce::jmin (area.getHeight(), PanelHeaderMetrics::height));
    viewport.setBounds (area);
    fitPanelListToViewport (viewport, content);
}

void fitPanelListToViewport (juce::Viewport& viewport, juce::Component& content)
{
    // A narrower list may wrap into more lines and so grow, but never shrink: the bar that made
    // it narrower stays, and the list settles after one more pass.
    const auto visibleWidth = viewport.getMaximumVisibleWidth();

    // Only the width is changed, and only when it differs from the visible width.
    if (content.getWidth() != visibleWidth)
        content.setSize (visibleWidth, content.getHeight());
}

void restylePanelViewport (juce::Component& panel, juce::Viewport& viewport, juce::Component& content)
{
    applyThumbColour (viewport);
    content.repaint();
    panel.repaint();
}

bool panelIconColourChanged (juce::Colour& iconColour)
{
    // Comparing with the caller's stored colour means icons are rebuilt only after a theme change
    // that altered the text colour.
    const auto c = Theme::textBody();

    if (c == iconColour)
        return false;

    iconColour = c;
    return true;
}
