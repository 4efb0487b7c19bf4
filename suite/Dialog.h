#pragma once

#include "IgnoredComponent.h"

namespace ardixPluginSuite
{
/** A rounded panel with a darker title band and a one-pixel border; the base of the suite's dialogs. */
class Dialog : public quorindal::IgnoredComponent
{
public:
    /** Inside border and padding, the title band's height less the padding. */
    juce::Rectangle<float> getTitleBounds() const;
    /** Inside border and padding, below the title band. */
    juce::Rectangle<float> getContentBounds() const;

    void paint(juce::Graphics& g) override;

protected:
    void setTitleHeight(float height) { titleHeight = height; }

private:
    juce::BorderSize<float> border{1.0f};
    juce::BorderSize<float> padding{16.0f};
    float cornerRadius = 8.0f;
    float titleHeight = 52.0f;
};
} // namespace ardixPluginSuite
