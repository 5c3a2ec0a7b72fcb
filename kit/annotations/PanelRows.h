#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The row machinery the two annotation side panels (layers and snapshots) share: the row
    description a panel fills in per row, the painter, the line breaking that decides a row's
    height, and the geometry of a row's click zones. The panels decide what goes into each row
    and what a click in each zone does. Message thread only.
*/

/** The zone of a row under the pointer, used to highlight one icon. */
namespace PanelRowZone
{
    constexpr int none = 0;
    constexpr int download = 1;
    constexpr int eye = 2;
    constexpr int remove = 3;
}

/** Sizes of a panel row, in pixels; the panels lay their rows out with the same numbers. */
namespace PanelRowMetrics
{
    constexpr int rowHeight = 44;             ///< minimum height of an item row
    constexpr int lineHeight = 16;            ///< one wrapped text line
    constexpr int captionHeight = 14;         ///< the small line under the text
    constexpr int deleteSlot = 24;            ///< the delete button spans W - 24 ... W - 4
    constexpr int eyeSlot = 42;               ///< the eye button spans W - 42 ... W - 24
    constexpr int downloadSlot = 60;          ///< the download button spans W - 60 ... W - 42
    constexpr int checkBoxZone = 28;          ///< presses left of this hit the check box
    constexpr int textInsetWithCheckBox = 28;
    constexpr int textInset = 8;
    constexpr float textFontHeight = 11.0f;   ///< bold
    constexpr float smallFontHeight = 9.0f;   ///< plain; caption and suffix
}

/** One row as handed to paintPanelRow; a panel builds one per row on the stack, starting from
    these values. */
struct PanelRowParams
{
    int y = 0;                                ///< top edge of the row
    int width = 0;                            ///< width of the row (the content width)
    int height = PanelRowMetrics::rowHeight;
    bool hovered = false;                     ///< the row (or its group) is under the pointer
    bool ticked = false;                      ///< done: tinted, dimmed, struck through, ticked box
    bool visible = true;                      ///< a hidden record's text and eye are dimmed
    bool showCheckBox = true;                 ///< draw the check box and start the text 28 px in, not 8
    int indent = 0;                           ///< extra left indent of background and text
    bool hoverHighlight = true;               ///< a hovered row gets the hover tint and brighter icons
    bool background = true;                   ///< draw the row background
    int hoverZone = PanelRowZone::none;       ///< the zone under the pointer, for icon highlighting
    juce::Colour colour { 0xff00c9db };       ///< text colour; its alpha is replaced when drawn
    const juce::StringArray* lines = nullptr; ///< the wrapped text; null draws no lines
    juce::String caption;                     ///< small line drawn below the text lines
    juce::String suffix;                      ///< small text after the first line; left out whole when it does not fit
    const juce::Drawable* eyeIcon = nullptr;      ///< not owned; null draws nothing
    const juce::Drawable* deleteIcon = nullptr;   ///< not owned; null draws nothing
    const juce::Drawable* downloadIcon = nullptr; ///< not owned; null draws nothing
};

/** Which click zones of a row a pointer x lies in. remove, eye and download exclude each other;
    the check box is independent of them. */
struct RowHitZones
{
    bool remove = false;
    bool eye = false;
    bool download = false;
    bool checkBox = false;

    /** The zone to highlight: remove, else eye, else download, else none. The check box is
        never a hover zone. */
    int zoneCode() const noexcept;
};

/** The zones of pointer x (the event's position) in a row list of width rowWidth; the download
    zone exists only when downloadEnabled. */
RowHitZones rowHitZonesAt (float x, int rowWidth, bool downloadEnabled) noexcept;

/** The index of the row holding content y in a list of rows laid out top to bottom (any row type
    with int members y and height), or -1 where no row is. */
template <typename Row>
int panelRowIndexAt (const juce::Array<Row>& rows, float y)
{
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        if (y < (float) row.y)
            return -1;

        if (y < (float) (row.y + row.height))
            return i;
    }

    return -1;
}

/** Width of text laid out as one line in the panel row font of that height (white space
    included). */
float panelRowTextWidth (const juce::String& text, float fontHeight, bool bold);

/** Breaks a row's text into the lines the row shows (so its height follows from their count).
    A negative indent stands for the check box's 28 pixels. Each source line is wrapped on its
    own at blanks; a word wider than the row is broken by characters only when it starts a line.
    Text of blanks only gives the single line "(no note)". */
juce::StringArray wrapRowText (const juce::String& text, int rowWidth, bool withDownload, int indent);

/** Draws an icon centred within the area at the given opacity (0 ... 1); the panels draw their
    row and header icons with it. */
void drawPanelIcon (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, float opacity);

/** Follows the pointer over a row list: sets the pointing-hand cursor over a zone (else the
    normal one), stores the hovered row and zone, and repaints the list when either changed.
    A pointer leaving the list is (-1, PanelRowZone::none). */
void trackPanelRowHover (juce::Component& rowList, int& hoverRow, int& hoverZone, int newRow, int newZone);

/** Paints one row: background, check box, text lines (only as many as fit the height), suffix,
    caption and the download, eye and delete icons. Leaves the opacity at 1. */
void paintPanelRow (juce::Graphics& g, const PanelRowParams& p);

//==============================================================================
/** The header and scrolling list both panels share: a 44-pixel header with the title at the
    left and 12-pixel icon buttons at the right, and a viewport below it showing the row list. */
namespace PanelHeaderMetrics
{
    constexpr int height = 44;
    constexpr int buttonSize = 12;
    constexpr int buttonTop = 16;
    constexpr int eyeInset = 24;              ///< the eye button's left edge, from the right edge
    constexpr int resetInset = 44;            ///< the layers panel's reset button, likewise
    constexpr float titleFontHeight = 12.0f;  ///< bold
    constexpr float idleIconOpacity = 0.8f;   ///< 1 while hovered
}

/** The header button under the pointer, for highlighting; the panels hit-test their own buttons. */
namespace PanelHeaderButton
{
    constexpr int none = 0;
    constexpr int eye = 1;
    constexpr int reset = 2;
}

/** A header button of a panel of this width: (width - insetFromRight, 16, 12, 12). */
juce::Rectangle<int> panelHeaderButtonBounds (int panelWidth, int insetFromRight) noexcept;

/** Clips to the panel, then draws the title in the header and the separator line under it.
    The panel draws its header icons afterwards. */
void paintPanelHeader (juce::Graphics& g, juce::Rectangle<int> panelBounds, const juce::String& title);

/** Follows the pointer over a panel's header: sets the pointing-hand cursor over a button (else
    the normal one), stores the hovered button and repaints the panel when it changed. */
void trackPanelHeaderHover (juce::Component& panel, int& hoveredButton, int newButton);

/** Forgets the hovered header button as the pointer leaves the panel, repainting the panel when
    one was lit; the cursor is left as it is. */
void clearPanelHeaderHover (juce::Component& panel, int& hoveredButton);

/** Draws a header button's icon in its bounds: opaque while hovered, else at the idle opacity. */
void drawPanelHeaderIcon (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<int> bounds, bool hovered);

/** Shows the row list in the viewport without handing it over, with a vertical scroll bar when
    needed and none across, in the theme's thumb colour. */
void setUpPanelViewport (juce::Viewport& viewport, juce::Component& content);

/** Gives the viewport the panel less its header and fits the list to it as
    fitPanelListToViewport does (the list keeps its height; the caller rebuilds its rows next). */
void layOutPanelViewport (juce::Rectangle<int> panelBounds, juce::Viewport& viewport, juce::Component& content);

/** Makes the list as wide as the viewport shows it: the viewport's width, less the scroll bar
    while one is shown, so that no row reaches under the bar. The list keeps its height; its
    resized() lays the rows out again. A list calls it whenever the viewport's visible area
    changes size, that is when the scroll bar appears or goes. */
void fitPanelListToViewport (juce::Viewport& viewport, juce::Component& content);

/** After a theme change: gives the viewport's scroll bar the new thumb colour and repaints the
    list and the panel. */
void restylePanelViewport (juce::Component& panel, juce::Viewport& viewport, juce::Component& content);

/** True, after storing the new colour, when the theme's text colour differs from the one a
    panel's icons were built in: the caller then rebuilds them. */
bool panelIconColourChanged (juce::Colour& iconColour);
