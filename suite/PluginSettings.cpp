/*
 * Builds the per-instance settings tree, a root holding one empty Analytics child, and hands that
 * child to the consent model.
 */
#include "PluginSettings.h"

namespace ardixPluginSuite
{
const juce::Identifier PluginSettings::treeType{"ArdixPlugin"};
const juce::Identifier PluginSettings::analyticsType{"Analytics"};

namespace
{
juce::ValueTree makeSettingsTree()
{
    juce::ValueTree settings(PluginSettings::treeType);
    settings.appendChild(juce::ValueTree(PluginSettings::analyticsType), nullptr);
    return settings;
}
} // namespace

// The tree is declared before consentModel in the header, so it is already built when the model is
// given its Analytics child.
PluginSettings::PluginSettings()
    : tree(makeSettingsTree()), consentModel(tree.getChildWithName(analyticsType))
{
}
} // namespace ardixPluginSuite
