#include "ToggleSwitch.h"

#include "CorvaneBinaryData.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
namespace
{
const juce::Image& getSwitchStrip()
{
    static const juce::Image image = assets::decodeImage(CorvaneBinaryData::toggleswitchsprites_png,
                                                         CorvaneBinaryData::toggleswitchsprites_pngSize);
    return image;
}
} // namespace

ToggleSwitch::ToggleSwitch()
{
    setFilmStrip(std::make_unique<FilmStrip>(getSwitchStrip(), 1, 2));
}
} // namespace ardixPluginSuite
