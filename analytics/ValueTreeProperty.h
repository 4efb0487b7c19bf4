#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace quorindal
{
/** Watches one property of one ValueTree node and calls `onChange` when it changes.

    T names the type the owner keeps in the property; the watcher itself holds no value. */
template <typename T> class ValueTreeProperty : public juce::ValueTree::Listener
{
public:
    ValueTreeProperty(const juce::ValueTree& treeToWatch, const juce::Identifier& propertyToWatch)
        : tree(treeToWatch), property(propertyToWatch)
    {
        tree.addListener(this);
    }

    ~ValueTreeProperty() override = default;

    void valueTreePropertyChanged(juce::ValueTree& changedTree,
                                  const juce::Identifier& changedProperty) override
    {
        if (changedTree != tree || changedProperty != property)
            return;

        // A copy, so that the callback may replace onChange while it runs.
        const auto callback = onChange;
        if (callback)
            callback();
    }

    std::function<void()> onChange;
    juce::ValueTree tree;
    juce::Identifier property;
};
} // namespace quorindal
