/*
 * Builds the compressor's editor inside the suite's frame: the background artwork, then
 * MainControls as the content. On each timer tick the editor asks those controls to move their
 * needles.
 */
#include "CompressorPluginEditor.h"

#include "CorvaneBinaryData.h"
#include "MainControls.h"
#include "SuiteAssets.h"

namespace corvane
{
PluginEditor::PluginEditor(ardixPluginSuite::PluginFilter& filter) : ardixPluginSuite::PluginEditor(filter)
{
    // The 2.0 marks the artwork as double-resolution, matching the image's 2x name.
    setBackground(ardixPluginSuite::assets::getSharedImage(CorvaneBinaryData::background2x_png,
                                                           CorvaneBinaryData::background2x_pngSize),
                  2.0);
    setContent(std::make_unique<MainControls>(filter));
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::onTimer()
{
    // If the content is not a MainControls, the tick does nothing.
    if (auto* controls = dynamic_cast<MainControls*>(getContent()))
        controls->refreshMeters();
}

std::unique_ptr<ardixPluginSuite::PluginEditor> createEditor(ardixPluginSuite::PluginFilter& filter)
{
    return std::make_unique<PluginEditor>(filter);
}
} // namespace corvane
