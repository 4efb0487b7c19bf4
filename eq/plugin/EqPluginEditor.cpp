/*
 * Builds the EQ's editor on the suite's frame, with the shared 2x background image and a
 * MainControls content whose meter is refreshed at each timer call.
 */
#include "EqPluginEditor.h"

#include "MainControls.h"
#include "SuiteAssets.h"
#include "TolvanBinaryData.h"

namespace tolvan
{
PluginEditor::PluginEditor(ardixPluginSuite::PluginFilter& filter) : ardixPluginSuite::PluginEditor(filter)
{
    setBackground(ardixPluginSuite::assets::getSharedImage(TolvanBinaryData::background2x_png,
                                                           TolvanBinaryData::background2x_pngSize),
                  2.0);
    setContent(std::make_unique<MainControls>(filter));
}

void PluginEditor::onTimer()
{
    // The cast leaves the meter untouched if the content is anything other than MainControls.
    if (auto* controls = dynamic_cast<MainControls*>(getContent()))
        controls->refreshMeters();
}

std::unique_ptr<ardixPluginSuite::PluginEditor> createEditor(ardixPluginSuite::PluginFilter& filter)
{
    return std::make_unique<PluginEditor>(filter);
}
} // namespace tolvan
