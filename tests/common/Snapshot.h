#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Where the tests leave pictures for people to look at; CI keeps the folder. */
inline juce::File artifactsFolder()
{
    return juce::File(ARDIX_ARTIFACTS_DIR);
}

/** Renders `component` as it would show (no display needed) and writes it as <name>.png to the
    artifacts folder. Returns the picture. */
inline juce::Image writeSnapshot(juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    const auto file = artifactsFolder().getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}
} // namespace testsupport
