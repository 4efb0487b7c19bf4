#pragma once

#include "IconButton.h"
#include "IgnoredComponent.h"
#include "PluginEditor.h"

#include <functional>

namespace ardixPluginSuite
{
/** The band above the product's controls: the maker's logo and the preferences button. It paints
    nothing itself; the editor's black shows through. */
class PluginEditor::Header : public quorindal::IgnoredComponent
{
public:
    Header();

    std::function<void()> onPreferencesClicked;

    IconButton& getPreferencesButton() { return preferencesButton; }
    juce::Rectangle<float> getLogoArea() const { return logoArea; }
    const juce::Drawable* getLogo() const { return logo.get(); }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    std::unique_ptr<juce::Drawable> logo;
    IconButton preferencesButton;
    juce::Rectangle<float> logoArea;
};
} // namespace ardixPluginSuite
