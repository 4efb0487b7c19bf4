#pragma once

#include "../analytics/Model.h"

namespace ardixPluginSuite
{
/** The per-instance settings tree; its "Analytics" child carries the consent. Not part of the state chunk. */
struct PluginSettings
{
    PluginSettings();

    static const juce::Identifier treeType;
    static const juce::Identifier analyticsType;

    juce::ValueTree tree;
    quorindal::analytics::Model consentModel;
};
} // namespace ardixPluginSuite
