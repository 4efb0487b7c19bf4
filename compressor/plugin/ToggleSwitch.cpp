/*
 * A ToggleButton whose constructor replaces the base's default strip with the slide-switch sprite
 * sheet once the base constructor has run.
 */
#include "ToggleSwitch.h"

#include "CorvaneBinaryData.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
ToggleSwitch::ToggleSwitch()
{
    setFilmStrip(
        std::make_unique<FilmStrip>(assets::getSharedImage(CorvaneBinaryData::toggleswitchsprites_png,
                                                           CorvaneBinaryData::toggleswitchsprites_pngSize),
                                    1, 2));
}
} // namespace ardixPluginSuite
