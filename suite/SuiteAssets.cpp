/*
 * Makes the suite's fonts, knob strips, images and SVG text from the embedded binary data. The
 * fonts and strips are function-local statics, initialised once on their first call by the
 * language's rule for local statics and then returned by reference. getSharedImage decodes each
 * image once per data address and caches it under a lock. The SVG getters build a fresh string on
 * every call.
 */
#include "SuiteAssets.h"

#include "SuiteBinaryData.h"

#include <map>

namespace ardixPluginSuite::assets
{
namespace
{
juce::Font makeFont(const char* data, int size)
{
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size)));
}
} // namespace

const juce::Font& getRegularFont()
{
    static const juce::Font font = makeFont(SuiteBinaryData::PlusJakartaSansRegular_ttf,
                                            SuiteBinaryData::PlusJakartaSansRegular_ttfSize);
    return font;
}

const juce::Font& getSemiBoldFont()
{
    static const juce::Font font = makeFont(SuiteBinaryData::PlusJakartaSansSemiBold_ttf,
                                            SuiteBinaryData::PlusJakartaSansSemiBold_ttfSize);
    return font;
}

juce::Image decodeImage(const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

juce::Image getSharedImage(const void* data, int size)
{
    static juce::CriticalSection lock; // editors are made on the message thread, but hosts vary
    static std::map<const void*, juce::Image> decoded;
    const juce::ScopedLock scope(lock);
    // The cache is keyed by address only: a later call with the same address but another size gets
    // the first decoding, and a failed decoding is cached as a null image too.
    auto found = decoded.find(data);
    if (found == decoded.end())
        found = decoded.emplace(data, decodeImage(data, size)).first;
    return found->second;
}

const FilmStrip& getKnobStrip(KnobStrip size)
{
    using namespace SuiteBinaryData;
    // All three strips are decoded on the first call, whichever size is asked for.
    static const FilmStrip small(decodeImage(sliderspritessmall_png, sliderspritessmall_pngSize), 1,
                                 knobFrames);
    static const FilmStrip medium(decodeImage(sliderspritesmedium_png, sliderspritesmedium_pngSize), 1,
                                  knobFrames);
    static const FilmStrip large(decodeImage(sliderspriteslarge_png, sliderspriteslarge_pngSize), 1,
                                 knobFrames);
    switch (size)
    {
    case KnobStrip::small:
        return small;
    case KnobStrip::large:
        return large;
    case KnobStrip::medium:
        // Medium, and any value outside the enum, falls through to the return after the switch.
        break;
    }
    return medium;
}

juce::String svgText(const char* data, int size)
{
    return juce::String::createStringFromData(data, size);
}

juce::String getCogSvg()
{
    return svgText(SuiteBinaryData::cog_svg, SuiteBinaryData::cog_svgSize);
}

juce::String getCrossSvg()
{
    return svgText(SuiteBinaryData::cross_svg, SuiteBinaryData::cross_svgSize);
}

juce::String getCheckboxCheckedSvg()
{
    return svgText(SuiteBinaryData::checkboxchecked_svg, SuiteBinaryData::checkboxchecked_svgSize);
}

juce::String getCheckboxUncheckedSvg()
{
    return svgText(SuiteBinaryData::checkboxunchecked_svg, SuiteBinaryData::checkboxunchecked_svgSize);
}

juce::String getLogoSvg()
{
    return svgText(SuiteBinaryData::quorindallogo_svg, SuiteBinaryData::quorindallogo_svgSize);
}
} // namespace ardixPluginSuite::assets
