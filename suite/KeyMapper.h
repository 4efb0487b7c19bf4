#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>

namespace quorindal
{
/** Maps key presses on one component to actions. It listens to its owner only, so a key that
    bubbles up from a child goes on to JUCE's other handlers. */
class KeyMapper : public juce::KeyListener
{
public:
    explicit KeyMapper(juce::Component& owner);
    ~KeyMapper() override;

    KeyMapper(const KeyMapper&) = delete;
    KeyMapper& operator=(const KeyMapper&) = delete;

    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

protected:
    void map(const juce::KeyPress& key, std::function<void()> action);

private:
    struct KeyPressHash
    {
        size_t operator()(const juce::KeyPress& key) const
        {
            return static_cast<size_t>(key.getTextDescription().hashCode64());
        }
    };

    juce::Component& owner;
    std::unordered_map<juce::KeyPress, std::function<void()>, KeyPressHash> actions;
};

/** Return and Space click the button. */
template <typename ButtonType> class ButtonKeyMapper : public KeyMapper
{
public:
    explicit ButtonKeyMapper(ButtonType& button) : KeyMapper(button)
    {
        map(juce::KeyPress(juce::KeyPress::returnKey), [&button] { button.triggerClick(); });
        map(juce::KeyPress(juce::KeyPress::spaceKey), [&button] { button.triggerClick(); });
    }
};

/** Knob keys: one step of 1 % of the travel (at least one interval) per arrow, and back to the
    default on Backspace or Delete. */
void stepSlider(juce::Slider& slider, double proportionDelta);
void resetSlider(juce::Slider& slider);

template <typename SliderType> class SliderKeyMapper : public KeyMapper
{
public:
    static constexpr double step = 0.01;

    explicit SliderKeyMapper(SliderType& slider) : KeyMapper(slider)
    {
        const auto up = [&slider] { stepSlider(slider, step); };
        const auto down = [&slider] { stepSlider(slider, -step); };
        const auto reset = [&slider] { resetSlider(slider); };
        map(juce::KeyPress(juce::KeyPress::upKey), up);
        map(juce::KeyPress(juce::KeyPress::rightKey), up);
        map(juce::KeyPress(juce::KeyPress::downKey), down);
        map(juce::KeyPress(juce::KeyPress::leftKey), down);
        map(juce::KeyPress(juce::KeyPress::backspaceKey), reset);
        map(juce::KeyPress(juce::KeyPress::deleteKey), reset);
    }
};
} // namespace quorindal
