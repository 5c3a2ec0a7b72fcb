/*
 * Ties a LED tool button to a selection wheel, which stays hidden in a host component until shown.
 * Options carry an id and an optional label, and the selection is kept as an index into them. The
 * button's click toggles the wheel open, a vertical drag on the button turns the wheel, and the
 * mouse wheel scrolls it. The wheel stays shown while it is open, while the button is pressed,
 * while a drag lasts or while the hide timer runs. updateShown() recomputes this and lights the
 * button to match.
 */
#include "kit/CogSelect.h"

namespace
{
    /** Degrees the wheel turns per pixel of vertical drag on the button: a detent per 10 pixels. */
    constexpr float dragDegreesPerPixel = 3.0f;
}

CogSelect::CogSelect (LedToolButton& b, int numOptions)
    : button (b)
{
    // At least one option always exists, so the selected index always names an entry; the ids
    // start equal to the indexes.
    for (int i = 0; i < std::max (numOptions, 1); ++i)
        options.add ({ i, {} });

    wheel.setCount (options.size());

    wheel.onChange = [this] (int i) { select (i); };
    // Only the wheel's own drags are passed on as activity, but its shown state is rechecked after
    // any activity because a drag may just have ended.
    wheel.onActivity = [this]
    {
        if (wheel.isDragging() && onActivity != nullptr)
            onActivity();

        updateShown();
    };
    button.onClick = [this]
    {
        open = ! open;
        updateShown();
    };

    // Press, drag and wheel events on the button reach this object through the listener, which the
    // destructor removes.
    button.addMouseListener (this, false);
}

CogSelect::~CogSelect()
{
    // The lambdas capture this, so they are cleared and the listener removed before this object
    // goes.
    stopTimer();
    button.removeMouseListener (this);
    button.onClick = nullptr;
    button.setLit (false);
    wheel.onChange = nullptr;
    wheel.onActivity = nullptr;
}

void CogSelect::attach (juce::Component& newHost, int z)
{
    host = &newHost;
    // Added hidden; z equal to 1 puts it in front of the host's children, and any other value puts
    // it behind them.
    host->addChildComponent (wheel, -1);

    if (z == 1)
        wheel.toFront (false);
    else
        wheel.toBack();

    reposition();
}

void CogSelect::reposition()
{
    if (host == nullptr)
        return;

    const auto local = button.getLocalBounds();

    // A button with no size leaves the anchor where it was.
    if (local.getWidth() > 0 && local.getHeight() > 0)
    {
        const auto r = host->getLocalArea (&button, local);
        wheel.setAnchor ({ r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2 });
    }

    if (! button.isShowing())
        close();
}

void CogSelect::setIconFactory (IconFactory factory)
{
    wheel.setIconFactory (std::move (factory));
}

void CogSelect::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    updateLabel();
}

void CogSelect::setOptionLabels (const juce::StringArray& labels)
{
    setOptions (optionsFromLabels (labels));
}

void CogSelect::setOptions (const juce::Array<Option>& newOptions)
{
    // The selection follows its id. If an id that was at index 3 is now at index 1, index 1 is
    // chosen; if the id is gone, the old index is clamped into the new list.
    const auto previousId = getSelectedId();

    options = newOptions;

    if (options.isEmpty())
        options.add ({ 0, {} });

    wheel.setCount (options.size());

    auto index = indexOfId (options, previousId);

    if (index < 0)
        index = juce::jlimit (0, options.size() - 1, selected);

    select (index);
    updateLabel();
}

void CogSelect::setFlipped (int shouldFlip)         { wheel.setFlipped (shouldFlip); }
void CogSelect::setLabelPlacement (int placement)   { wheel.setLabelPlacement (placement); }
void CogSelect::setWrapMode (int mode)              { wheel.setWrapMode (mode); }

void CogSelect::select (int newIndex)
{
    // Clamps into range, and std::max keeps the upper bound at 0 should the list be empty.
    newIndex = juce::jlimit (0, std::max (options.size() - 1, 0), newIndex);

    if (newIndex == selected)
        return;

    selected = newIndex;
    wheel.setIndex (newIndex, false);
    updateLabel();

    if (onChange != nullptr)
        onChange (getSelectedId());
}

void CogSelect::selectById (int id)
{
    const auto index = indexOfId (options, id);

    if (index >= 0)
        select (index);
}

int CogSelect::getSelectedId() const
{
    if (options.isEmpty())
        return -1;

    return options.getReference (juce::jlimit (0, options.size() - 1, selected)).id;
}

void CogSelect::flash()
{
    startTimer (Theme::hideDelayMs());
    updateShown();
}

void CogSelect::close()
{
    open = false;
    wheel.endDrag();
    stopTimer();
    updateShown();
}

void CogSelect::updateLabel()
{
    bool anyLabel = false;

    // If no option has a label, the title is shown instead.
    for (const auto& o : options)
        anyLabel = anyLabel || o.label.isNotEmpty();

    if (! anyLabel)
    {
        wheel.setLabel (title);
        return;
    }

    const auto index = juce::jlimit (0, options.size() - 1, selected);
    wheel.setLabel (options.getReference (index).label);
}

bool CogSelect::isShown() const
{
    return open || pressed || isTimerRunning() || wheel.isDragging();
}

void CogSelect::updateShown()
{
    const auto shown = isShown();
    button.setLit (shown);
    wheel.setShown (shown);
}

juce::Array<CogSelect::Option> CogSelect::optionsFromLabels (const juce::StringArray& labels)
{
    juce::Array<Option> result;

    for (int i = 0; i < labels.size(); ++i)
        result.add ({ i, labels[i] });

    return result;
}

int CogSelect::indexOfId (const juce::Array<Option>& list, int id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).id == id)
            return i;

    return -1;
}

void CogSelect::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    dragStarted = false;
    pressY = e.position.y;
    pressAngle = wheel.getAngle();
    wheel.beginDrag();
    updateShown();
}

void CogSelect::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed || options.size() < 2)
        return;

    const auto dy = e.position.y - pressY;

    // Nothing moves until the threshold is passed. A drag of dy = 10 px then turns the wheel
    // pressAngle + 30 degrees, which is one detent.
    if (! dragStarted && std::abs (dy) < (float) Theme::dragThreshold())
        return;

    // Counted from the press point, not from where the threshold was passed.
    dragStarted = true;
    // Stops the button's release from also toggling the wheel open.
    button.suppressNextClick = true;
    wheel.setAngle (pressAngle + dragDegreesPerPixel * dy);
}

void CogSelect::mouseUp (const juce::MouseEvent&)
{
    if (! pressed)
        return;

    pressed = false;
    wheel.endDrag();
    updateShown();
}

void CogSelect::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& details)
{
    if (options.size() < 2)
        return;

    if (onActivity != nullptr)
        onActivity();

    wheel.scrollBy (details.deltaY);
    // The timer keeps the wheel shown for hideDelayMs after the last scroll. timerCallback then
    // hides it unless something else still holds it open.
    startTimer (Theme::hideDelayMs());
    updateShown();
}

void CogSelect::timerCallback()
{
    stopTimer();
    updateShown();
}
