#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Invisible click area over the title block printed on the editor's background:
// any press sends a change message to the listeners.
class logoButton : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    logoButton();
    ~logoButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (logoButton)
};
