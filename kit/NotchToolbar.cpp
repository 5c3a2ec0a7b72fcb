/*
 * Lays out LED tool buttons and notches in three groups along one axis and paints the chrome
 * behind them. Each added notch or button gets an Item in insertion order, holding its group, the
 * owner's visible wish and the layout's fits result. resized measures every item, lets planGroups
 * decide what fits and where each group starts, shows each component only when it is both wanted
 * and fitting, and positions the groups with layoutGroup. paint builds a notched, rounded outline
 * from the visible notches' pockets and fills panel, pockets and sheen. paintOverChildren draws
 * badges over any button with badge text, whether it sits in a notch or on the bar.
 */
#include "kit/NotchToolbar.h"

#include <algorithm>

namespace
{
    constexpr int numGroups = 3;

    int groupIndex (int group)
    {
        // Group values outside 0..2 are clamped, so 5 becomes 2 and -1 becomes 0.
        return juce::jlimit (0, numGroups - 1, group);
    }

    // lengths is indexed by item position, and list holds such positions.
    int listLength (const std::vector<size_t>& list, const std::vector<int>& lengths)
    {
        std::vector<int> itemLengths;

        for (auto i : list)
            itemLengths.push_back (lengths[i]);

        return NotchToolbar::getGroupLength (itemLengths);
    }

    // Clearing the list means layoutGroup places nothing for that group.
    void leaveOut (std::vector<size_t>& list, std::vector<bool>& fits)
    {
        for (auto i : list)
            fits[i] = false;

        list.clear();
    }
}

NotchToolbar::NotchToolbar (int orientationIn, bool flip)
    : orientation (orientationIn),
      flipNotches (flip)
{
    // Clicks pass through the bar's own area to the notches and buttons.
    setInterceptsMouseClicks (false, true);
    // Registration is paired with removeListener in the destructor.
    Theme::addListener (this);
}

NotchToolbar::~NotchToolbar()
{
    Theme::removeListener (this);
    buttons.clear();
    notches.clear();
}

Notch* NotchToolbar::addNotch (int reversed, int group, bool style)
{
    auto notch = std::make_unique<Notch> (reversed, style);
    // The notch gets its edge before it is added, so it already knows its edge when it is first
    // shown.
    applyPlacement (*notch);

    auto* added = notches.add (std::move (notch));
    addAndMakeVisible (added);
    // New items start visible and fitting. Their bounds wait for the next resized.
    items.push_back ({ added, nullptr, groupIndex (group), true, true });
    return added;
}

LedToolButton* NotchToolbar::addButton (int group, const juce::String& name)
{
    auto* added = buttons.add (std::make_unique<LedToolButton> (name));
    addAndMakeVisible (added);
    items.push_back ({ nullptr, added, groupIndex (group), true, true });
    return added;
}

NotchToolbar::Item* NotchToolbar::findItem (const juce::Component* component)
{
    if (component == nullptr)
        return nullptr;

    for (auto& item : items)
        if (item.notch == component || item.button == component)
            return &item;

    return nullptr;
}

void NotchToolbar::setItemVisible (Item& item, bool shouldBeVisible)
{
    // An unchanged wish skips the relayout and repaint.
    if (item.visible == shouldBeVisible)
        return;

    item.visible = shouldBeVisible;
    resized();
    repaint();
}

void NotchToolbar::setNotchVisible (Notch* notch, bool shouldBeVisible)
{
    if (auto* item = findItem (notch))
        setItemVisible (*item, shouldBeVisible);
}

void NotchToolbar::setButtonVisible (LedToolButton* button, bool shouldBeVisible)
{
    if (button == nullptr)
        return;

    if (auto* item = findItem (button))
    {
        setItemVisible (*item, shouldBeVisible);
        return;
    }

    // A button that is not the bar's own may sit inside one of its notches, possibly more than one
    // level down.
    juce::Array<Notch*> holders;

    for (auto* notch : notches)
        if (notch->isParentOf (button))
            holders.add (notch);

    // Someone else's button is none of our business.
    if (holders.isEmpty() || button->isVisible() == shouldBeVisible)
        return;

    button->setVisible (shouldBeVisible);
    // A notch's length depends on how many of its buttons are visible, so the bar lays out again
    // first. Each holding notch then re-packs its buttons, even if its size stayed the same.
    resized();

    for (auto* notch : holders)
        notch->resized();

    repaint();
}

void NotchToolbar::setFlipNotches (bool shouldFlip)
{
    flipNotches = shouldFlip;

    // Each notch recomputes its edge from the new flip flag.
    for (auto* notch : notches)
        applyPlacement (*notch);

    resized();
}

void NotchToolbar::applyPlacement (Notch& notch)
{
    notch.setPlacement (isVerticalBar(), flipNotches);
    repaint();
}

int NotchToolbar::getThickness() const
{
    return Theme::toolbarThickness();
}

int NotchToolbar::getItemLength (const Item& item) const
{
    // A notch is as long as its visible buttons need. A bar button is one square of
    // toolButtonSize.
    return item.notch != nullptr ? item.notch->getLength() : Theme::toolButtonSize();
}

int NotchToolbar::getGroupLength (const std::vector<int>& itemLengths)
{
    if (itemLengths.empty())
        return 0;

    int total = 0;

    for (auto l : itemLengths)
        total += l;

    // For example, lengths 28 and 40 with a gap of 4 give 72.
    return total + (int) (itemLengths.size() - 1) * Theme::toolbarGap();
}

int NotchToolbar::getPreferredLength() const
{
    std::vector<int> groupLengths;

    for (int g = 0; g < numGroups; ++g)
    {
        std::vector<int> lengths;

        for (const auto& item : items)
            if (item.group == g && item.visible)
                lengths.push_back (getItemLength (item));

        if (! lengths.empty())
            groupLengths.push_back (getGroupLength (lengths));
    }

    // Empty groups are skipped, so they add no gap. Only the visible flag counts here, not fits.
    return getGroupLength (groupLengths) + 2 * Theme::toolbarMargin();
}

NotchToolbar::GroupPlan NotchToolbar::planGroups (const std::vector<Item>& planItems,
                                                  const std::vector<int>& lengths, int length)
{
    const auto margin = Theme::toolbarMargin();
    const auto gap = Theme::toolbarGap();

    GroupPlan plan;
    plan.fits.resize (planItems.size());

    for (size_t i = 0; i < planItems.size(); ++i)
    {
        // Items that are not visible never enter a list and never fit.
        plan.fits[i] = planItems[i].visible;

        if (planItems[i].visible)
            plan.lists[(size_t) groupIndex (planItems[i].group)].push_back (i);
    }

    auto& startList = plan.lists[0];
    auto& middleList = plan.lists[1];
    auto& endList = plan.lists[2];

    // The start group has first claim on room and gives it up from its end.
    while (! startList.empty() && listLength (startList, lengths) + margin > length - margin)
    {
        plan.fits[startList.back()] = false;
        startList.pop_back();
    }

    plan.starts[0] = margin;
    const auto end0 = margin + listLength (startList, lengths);
    // The end group may start right after the start group plus a gap, or at the margin when the
    // start group is empty. The middle group may then start at 0.
    const auto min2 = startList.empty() ? margin : end0 + gap;
    const auto min1 = startList.empty() ? 0 : end0 + gap;

    // An empty end group leaves its start at the far margin.
    plan.starts[2] = length - margin;

    if (! endList.empty())
    {
        plan.starts[2] = length - margin - listLength (endList, lengths);

        // The end group is shown whole or not at all.
        if (plan.starts[2] < min2)
        {
            leaveOut (endList, plan.fits);
            plan.starts[2] = length - margin;
        }
    }

    // The middle group must end a gap before the end group, or at the far margin.
    const auto max1 = endList.empty() ? length - margin : plan.starts[2] - gap;

    if (! middleList.empty())
    {
        const auto len1 = listLength (middleList, lengths);

        // Centred on the whole length, then pushed clear of the start and end groups.
        auto start1 = std::max (0, (length - len1) / 2);
        // For example, length 200 and len1 60 centre at 70. A min1 of 90 pushes it to 90. A max1
        // of 140 then pulls it back to 80, which is below min1, so the group is left out.
        start1 = std::max (start1, min1);

        if (start1 + len1 > max1)
            start1 = max1 - len1;

        if (start1 < min1 || start1 + len1 > max1)
            leaveOut (middleList, plan.fits);

        plan.starts[1] = start1;
    }

    return plan;
}

void NotchToolbar::resized()
{
    // The length is taken along the bar's axis.
    const auto length = isVerticalBar() ? getHeight() : getWidth();

    std::vector<int> lengths;

    // Every item is measured, hidden ones included, so lengths lines up with items by index.
    for (const auto& item : items)
        lengths.push_back (getItemLength (item));

    const auto plan = planGroups (items, lengths, length);
    bool visibilityChanged = false;

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& item = items[i];
        item.fits = plan.fits[i];

        juce::Component* c = item.notch != nullptr ? static_cast<juce::Component*> (item.notch)
                                                   : item.button;

        if (c == nullptr)
            continue;

        // A component shows only when the owner wants it and the plan gave it room.
        const auto shown = item.visible && item.fits;

        if (c->isVisible() != shown)
        {
            c->setVisible (shown);
            visibilityChanged = true;
        }
    }

    // The lists hold only items that fit, so hidden items are never positioned.
    for (size_t g = 0; g < plan.lists.size(); ++g)
        layoutGroup (plan.lists[g], plan.starts[g]);

    // The outline depends on which notches are visible, so a change in shown items needs a
    // repaint.
    if (visibilityChanged)
        repaint();
}

void NotchToolbar::layoutGroup (const std::vector<size_t>& list, int start)
{
    const auto cross = isVerticalBar() ? getWidth() : getHeight();
    const auto size = Theme::toolButtonSize();
    // Integer division rounds down: a cross size of 40 with 28-pixel buttons gives 6.
    const auto centred = (cross - size) / 2;
    auto pos = start;

    for (auto i : list)
    {
        const auto& item = items[i];
        const auto len = getItemLength (item);

        if (item.notch != nullptr)
        {
            // A notch spans the whole cross size, so its pocket lies on the bar's edge.
            if (isVerticalBar())
                item.notch->setBounds (0, pos, cross, len);
            else
                item.notch->setBounds (pos, 0, len, cross);
        }
        else if (item.button != nullptr)
        {
            if (isVerticalBar())
                item.button->setBounds (centred, pos, size, size);
            else
                item.button->setBounds (pos, centred, size, size);
        }

        pos += len + Theme::toolbarGap();
    }
}

CornerRadii NotchToolbar::outlineRadii()
{
    const auto mouth = Theme::notchMouthRadius();
    const auto inner = Theme::notchInnerRadius();
    // The radii are indexed by corner type, so the rectangle's own corners stay square.
    return { 0.0f, mouth, mouth, inner, inner };
}

std::vector<NotchCut> NotchToolbar::collectCuts() const
{
    std::vector<NotchCut> cuts;

    for (auto* notch : notches)
        if (notch->isVisible())
            cuts.push_back ({ notch->edge,
                              notch->getNotchArea().translated ((float) notch->getX(), (float) notch->getY()),
                              notch->style });

    return cuts;
}

void NotchToolbar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    const auto cuts = collectCuts();
    const auto radii = outlineRadii();

    // The fill outline cuts out only the pockets whose style is false.
    const auto fillOutline = makeRoundedPath (buildNotchedOutline (bounds, cuts, false), radii);
    Theme::fillPanel (g, fillOutline);

    g.setColour (Theme::notchFill());

    // Every visible pocket gets the notch fill, whatever its style.
    for (const auto& cut : cuts)
        if (cut.area.getWidth() > 0.0f && cut.area.getHeight() > 0.0f)
            g.fillRect (cut.area);

    // Only notches that leave the fill in place give the sheen an outline of its own.
    const auto anySheenOnlyCut = std::any_of (cuts.begin(), cuts.end(),
                                              [] (const NotchCut& cut) { return cut.style; });

    // With no style-true cut, both outlines would be the same, so the fill outline is reused.
    Theme::fillSheen (g, anySheenOnlyCut ? makeRoundedPath (buildNotchedOutline (bounds, cuts, true), radii)
                                         : fillOutline);
}

void NotchToolbar::paintBadge (juce::Graphics& g, const juce::String& text,
                               juce::Rectangle<float> buttonBounds)
{
    const auto hb = Theme::badgeHeight();
    const auto x = buttonBounds.getX(), y = buttonBounds.getY();
    const auto w = buttonBounds.getWidth(), h = buttonBounds.getHeight();
    // Empty text counts as one character, so the badge is a circle of width hb.
    const auto len = std::max (text.length(), 1);

    const auto width = std::min (w * Theme::badgeMaxWidthScale(),
                                 hb + (float) (len - 1) * Theme::badgeCharWidth());

    // Right-aligned with the button, centred on the top edge of its icon box.
    const juce::Rectangle<float> pill (x + w - width, y + h * (1.0f - Theme::iconScale()) / 2.0f - hb / 2.0f,
                                       width, hb);

    g.setColour (Theme::badgeFill());
    g.fillRoundedRectangle (pill, hb / 2.0f);

    g.setColour (Theme::textOnAccent());
    g.setFont (juce::Font (juce::FontOptions (hb * Theme::badgeFontScale(), juce::Font::bold)));
    // false lets text that does not fit be cut off rather than ending in an ellipsis.
    g.drawText (text, pill, juce::Justification::centred, false);
}

void NotchToolbar::paintOverChildren (juce::Graphics& g)
{
    // offset moves notch-local button bounds into the bar's coordinates.
    const auto paintBadgesOf = [&g] (const juce::OwnedArray<LedToolButton>& list, juce::Point<int> offset)
    {
        for (auto* b : list)
            if (b != nullptr && b->isVisible() && b->getBadge().isNotEmpty())
                paintBadge (g, b->getBadge(), (b->getBounds() + offset).toFloat());
    };

    // Badges of hidden notches are skipped. Hidden buttons inside a shown notch are skipped by the
    // isVisible test.
    for (auto* notch : notches)
        if (notch->isVisible())
            paintBadgesOf (notch->buttons, notch->getPosition());

    paintBadgesOf (buttons, {});
}

void NotchToolbar::themeChanged()
{
    // Repainting makes paint read the new Theme values.
    repaint();
}
