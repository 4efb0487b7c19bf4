/*
 * Listens to its owner's keys for its whole life and runs the action mapped to an exact key press,
 * claiming the key only when a mapping exists. The free helpers move a slider by a share of its
 * travel, or back to its double-click value, and notify listeners asynchronously.
 */
#include "KeyMapper.h"

namespace quorindal
{
KeyMapper::KeyMapper(juce::Component& ownerToUse) : owner(ownerToUse)
{
    owner.addKeyListener(this);
}

KeyMapper::~KeyMapper()
{
    owner.removeKeyListener(this);
}

bool KeyMapper::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent != &owner)
        return false;
    const auto found = actions.find(key);
    if (found == actions.end())
        return false;
    const auto action = found->second; // the action may change the map's owner
    if (action)
        action();
    return true;
}

void KeyMapper::map(const juce::KeyPress& key, std::function<void()> action)
{
    actions[key] = std::move(action);
}

void stepSlider(juce::Slider& slider, double proportionDelta)
{
    const auto value = slider.getValue();
    const auto proportion = slider.valueToProportionOfLength(value);
    auto next = slider.proportionOfLengthToValue(juce::jlimit(0.0, 1.0, proportion + proportionDelta));
    const auto interval = slider.getInterval();
    // A change smaller than one interval is replaced by a whole interval. For example, range 0 to
    // 10 with interval 1 would move 0.1, so it moves 1 instead.
    if (std::abs(next - value) < interval)
        next = proportionDelta > 0.0 ? value + interval : value - interval;
    slider.setValue(next, juce::sendNotificationAsync);
}

void resetSlider(juce::Slider& slider)
{
    slider.setValue(slider.getDoubleClickReturnValue(), juce::sendNotificationAsync);
}
} // namespace quorindal
