#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/** The product's main panel, placed by the base editor below or under the
    tool bar. It is laid out at 1.5 times its displayed size: the editor shows
    it through a 2/3 transform. Message thread only. */
class BaseMainComponent : public juce::Component
{
public:
    /** Shows or hides the value bubbles of all the panel's controls. */
    virtual void setShowBubbles (bool show) = 0;
};
} // namespace OrbekUI
