/*
 * Draws a fixed list of rows: an "Updates" entry with no model, then one row per product, each
 * with an icon and a label. The selected row gets a highlighted card and an accent marker at its
 * left edge. Rows sit at a fixed pitch and are hit-tested in mouseUp, which reports a new
 * selection through onSelect. The Updates row carries a badge that counts products with an update
 * available; every model change and theme change repaints the list, so the badge and the names
 * stay current. The view listens to each model, so the models must outlive it.
 */
#include "app/SidebarView.h"
#include "kit/TextWidth.h"
#include "app/ProductIcon.h"
#include "kit/Icons.h"

namespace manager
{
    namespace
    {
        // Row i starts at y = 12 + 46 × i and is 44 tall, which leaves a 2-pixel gap between rows.
        constexpr int rowLeft = 10, rowTop = 12, rowPitch = 46, rowHeight = 44;
        constexpr float rowCorner = 10.0f;
        constexpr float rowPadding = 9.0f;
        constexpr float iconSize = 26.0f, iconGap = 10.0f;
        constexpr float updatesIconCorner = 7.0f, updatesIconInset = 5.0f, iconSurfaceLevel = 0.85f;
        constexpr float markerX = 1.0f, markerY = 10.0f, markerWidth = 3.0f, markerHeight = 24.0f,
                        markerCorner = 1.5f;
        constexpr float labelFontHeight = 14.5f;
        constexpr float badgeTop = 13.0f, badgeHeight = 18.0f, badgeCorner = 9.0f, badgePadding = 16.0f,
                        badgeGap = 8.0f, badgeFontHeight = 11.0f;

        juce::Font labelFont (bool selected)
        {
            return juce::Font (juce::FontOptions (labelFontHeight, selected ? juce::Font::bold : juce::Font::plain));
        }

        /** The icon and text boxes of a row, side by side inside its padding. */
        struct RowBoxes
        {
            juce::Rectangle<float> icon, text;
        };

        // A 180-wide, 44-tall row gives an inner box of 162 × 26, then a 26 × 26 icon, a 10-pixel
        // gap and a 126-wide text box; jmin makes narrow rows shrink the text box to zero instead
        // of going negative.
        RowBoxes splitRow (juce::Rectangle<float> row)
        {
            auto inner = row.reduced (rowPadding);
            RowBoxes boxes;
            boxes.icon = inner.removeFromLeft (juce::jmin (iconSize, inner.getWidth()));
            inner.removeFromLeft (juce::jmin (iconGap, inner.getWidth()));
            boxes.text = inner;
            return boxes;
        }

        struct UpdatesIconCache
        {
            std::unique_ptr<juce::Drawable> drawable;
            juce::Colour colour;
        };
    }

    // One drawable is shared by every caller and rebuilt only when the tint differs from the last
    // one, such as after a theme change.
    juce::Drawable* getUpdatesIcon (juce::Colour tint)
    {
        static UpdatesIconCache cache;

        if (cache.drawable == nullptr || cache.colour != tint)
        {
            cache.drawable = Icons::reload (tint);
            cache.colour = tint;
        }

        return cache.drawable.get();
    }

    SidebarView::SidebarView (const juce::Array<ProductModel*>& models)
    {
        // A null model marks the Updates entry everywhere in this class: it gets the reload icon,
        // the badge, and no listener.
        items.push_back ({ updatesId, "Updates", nullptr });

        for (auto* model : models)
            items.push_back ({ model->id, model->name, model });

        for (auto& item : items)
            if (item.model != nullptr)
                item.model->addChangeListener (this);

        Theme::addListener (this);
    }

    SidebarView::~SidebarView()
    {
        Theme::removeListener (this);

        for (auto& item : items)
            if (item.model != nullptr)
                item.model->removeChangeListener (this);
    }

    juce::Rectangle<int> SidebarView::getRowBounds (int index) const
    {
        // Width is the view width minus 10 on each side, held at zero for very narrow views.
        return { rowLeft, rowTop + rowPitch * index, juce::jmax (0, getWidth() - 2 * rowLeft), rowHeight };
    }

    // Does not call onSelect; only a click reports the selection to the owner.
    void SidebarView::setSelectedId (const juce::String& id)
    {
        if (id == selectedId)
            return;

        selectedId = id;
        repaint();
    }

    int SidebarView::countUpdates() const
    {
        int count = 0;

        for (auto& item : items)
            if (item.model != nullptr && item.model->latest.isValid() && item.model->latest.updateAvailable)
                ++count;

        return count;
    }

    juce::Rectangle<float> SidebarView::getBadgeBounds (int count) const
    {
        const auto row = getRowBounds (0).toFloat();
        const auto textBox = splitRow (row).text;
        // The badge is as wide as the count's text plus 16, and is measured in row 0's label font;
        // row 0 always exists because the constructor adds the Updates entry first.
        const auto width = textLineWidth (labelFont (selectedId == items.front().id), juce::String (count)) + badgePadding;
        // Right-aligned to the text box, with its top 13 below the row top; 13 + 18 + 13 = 44, so
        // it is centred in the row.
        return { textBox.getRight() - width, row.getY() + badgeTop, width, badgeHeight };
    }

    void SidebarView::paint (juce::Graphics& g)
    {
        for (int i = 0; i < (int) items.size(); ++i)
        {
            const auto& item = items[(size_t) i];
            const auto row = getRowBounds (i).toFloat();
            const bool selected = item.id == selectedId;

            if (selected)
            {
                g.setColour (Theme::surface (1.0f));
                g.fillRoundedRectangle (row, rowCorner);
                g.setColour (Theme::accent());
                g.fillRoundedRectangle (row.getX() + markerX, row.getY() + markerY, markerWidth, markerHeight,
                                        markerCorner);
            }

            auto boxes = splitRow (row);

            if (item.model == nullptr)
            {
                g.setColour (Theme::surface (iconSurfaceLevel));
                g.fillRoundedRectangle (boxes.icon, updatesIconCorner);

                if (auto* icon = getUpdatesIcon (Theme::accent()))
                    icon->drawWithin (g, boxes.icon.reduced (updatesIconInset), juce::RectanglePlacement::centred, 1.0f);
            }
            else
            {
                drawProductIcon (g, item.id, boxes.icon);
            }

            const auto textColour = selected ? Theme::textPrimary() : Theme::textSecondary();
            g.setColour (textColour);
            g.setFont (labelFont (selected));

            if (item.model == nullptr)
            {
                const auto count = countUpdates();

                if (count > 0)
                {
                    const auto badge = getBadgeBounds (count);

                    g.setColour (Theme::accent());
                    g.fillRoundedRectangle (badge, badgeCorner);
                    g.setColour (Theme::textOnAccent());
                    g.setFont (juce::Font (juce::FontOptions (badgeFontHeight, juce::Font::bold)));
                    g.drawText (juce::String (count), badge.toNearestInt(), juce::Justification::centred, true);

                    // The label is narrowed by the badge width plus an 8-pixel gap, so it cannot
                    // run under the badge.
                    boxes.text.setWidth (juce::jmax (0.0f, boxes.text.getWidth() - (badge.getWidth() + badgeGap)));

                    // Restores the label's colour and font, which the badge drawing changed.
                    g.setColour (textColour);
                    g.setFont (labelFont (selected));
                }
            }

            g.drawText (item.label, boxes.text.toNearestInt(), juce::Justification::centredLeft, true);
        }
    }

    void SidebarView::mouseUp (const juce::MouseEvent& event)
    {
        for (int i = 0; i < (int) items.size(); ++i)
        {
            // Rows do not overlap, so at most one can match; clicks in the 2-pixel gaps or below
            // the last row are ignored.
            if (! getRowBounds (i).toFloat().contains (event.position))
                continue;

            const auto id = items[(size_t) i].id;

            // Clicking the row that is already selected does not rebuild the page.
            if (id == selectedId)
                return;

            setSelectedId (id);

            if (onSelect)
                onSelect (id);

            return;
        }
    }

    void SidebarView::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        // A model change can alter the update count, so the badge is redrawn as well.
        repaint();
    }

    void SidebarView::themeChanged()
    {
        repaint();
    }
}
