#pragma once

#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

/** Makes a new drawable in the given colour, owned by the caller; may return null. Widgets keep
    one so they can re-create their icon whenever the colour they draw in changes. */
using IconFactory = std::function<std::unique_ptr<juce::Drawable> (juce::Colour)>;
