#pragma once

#include "LookAndFeel.h"

#include <gtest/gtest.h>

namespace editortest
{
/** A parent under the suite look-and-feel, so that widgets added to it restyle as in an editor. */
class SuiteLook : public testing::Test
{
protected:
    ~SuiteLook() override { parent.setLookAndFeel(nullptr); }

    void SetUp() override
    {
        parent.setLookAndFeel(&lookAndFeel);
        parent.setSize(400, 300);
    }

    template <typename Widget> Widget& adopt(Widget& widget, juce::Rectangle<int> bounds = {0, 0, 200, 40})
    {
        parent.addAndMakeVisible(widget);
        widget.setBounds(bounds);
        return widget;
    }

    ardixPluginSuite::LookAndFeel lookAndFeel;
    juce::Component parent;
};
} // namespace editortest
