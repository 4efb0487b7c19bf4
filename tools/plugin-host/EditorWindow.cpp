/*
 * Shows a plug-in's editor as a host would, copies the screen area it covers from the X server
 * into a JUCE image, and opens and closes the editor repeatedly while a second thread processes
 * audio. showEditor builds a ShownEditor, runs the JUCE message loop so the plug-in can draw, then
 * optionally grabs and writes a PNG. The editor closes when ShownEditor leaves scope.
 * cycleEditorDuringAudio calls showEditor on this thread while a worker feeds noise to the plug-in
 * until a shared atomic flag is cleared.
 */
#include "EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <thread>

namespace ardix::testhost
{
namespace
{
// Counts trailing zero bits, e.g. 0xff00 gives 8. A zero mask gives 0.
int lowestSetBit(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a masked field to 0..255. For a 5-bit mask 0xf800: shift 11, maximum 31, so field 16
// gives 16*255/31 = 131.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // Returning early also keeps maximum from being zero in the division.
    if (mask == 0)
        return 0;
    const auto value = (pixel & mask) >> lowestSetBit(mask);
    const auto maximum = mask >> lowestSetBit(mask);
    return static_cast<uint8_t>(value * 255ul / maximum);
}

void runMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}
} // namespace

ShownEditor::ShownEditor(juce::AudioPluginInstance& instance) : editor(instance.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setVisible(true);
}

juce::Image grabScreen(juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr || area.isEmpty())
        return {};
    auto* pixels = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                             static_cast<unsigned>(area.getWidth()), static_cast<unsigned>(area.getHeight()),
                             AllPlanes, ZPixmap);
    juce::Image image;
    if (pixels != nullptr)
    {
        image = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Reads through the image's own channel masks, so the copy does not depend on the
                // visual's bit layout.
                const auto pixel = XGetPixel(pixels, x, y);
                image.setPixelAt(x, y,
                                 juce::Colour(channel(pixel, pixels->red_mask),
                                              channel(pixel, pixels->green_mask),
                                              channel(pixel, pixels->blue_mask)));
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

bool showEditor(HostedPlugin& plugin, int milliseconds, const juce::File* screenshot, juce::String& error)
{
    ShownEditor shown(plugin.getInstance());
    if (shown.get() == nullptr)
    {
        error = "the plug-in made no editor";
        return false;
    }
    // The loop must run before the grab so the editor has been laid out and painted.
    runMessageLoop(milliseconds);
    if (screenshot == nullptr)
        return true;

    const auto image = grabScreen(shown.get()->getScreenBounds());
    if (!image.isValid())
    {
        error = "cannot read the screen (is DISPLAY set?)";
        return false;
    }
    screenshot->getParentDirectory().createDirectory();
    // Deleting first stops juce::FileOutputStream from appending to an older file.
    screenshot->deleteFile();
    juce::FileOutputStream stream(*screenshot);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
    {
        error = "cannot write " + screenshot->getFullPathName();
        return false;
    }
    return true;
}

bool cycleEditorDuringAudio(HostedPlugin& plugin, int count, juce::String& error)
{
    // A non-positive block size means the plug-in has not been prepared, and the worker could not
    // size its buffers.
    if (plugin.getBlockSize() <= 0)
    {
        error = "editor-cycles before prepare";
        return false;
    }
    std::atomic<bool> playing{true};
    std::thread audio(
        [&]
        {
            const auto channels = plugin.getInstance().getTotalNumInputChannels();
            juce::AudioBuffer<float> floats(channels, plugin.getBlockSize());
            juce::AudioBuffer<double> doubles(channels, plugin.getBlockSize());
            // Seed 1 makes every run feed the same noise.
            juce::Random random(1);
            while (playing.load())
            {
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < plugin.getBlockSize(); ++i)
                    {
                        const auto sample = random.nextFloat() - 0.5f;
                        floats.setSample(c, i, sample);
                        // Both buffers get the same samples, and only the one matching the
                        // plug-in's precision is processed.
                        doubles.setSample(c, i, sample);
                    }
                if (plugin.isDoublePrecision())
                    plugin.process(doubles);
                else
                    plugin.process(floats);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    bool ok = true;
    // Stops at the first failure. Each call shows the editor for 60 ms and destroys it on return.
    for (int i = 0; i < count && ok; ++i)
        ok = showEditor(plugin, 60, nullptr, error);
    // The thread must be joined before returning, because it holds `plugin` and `playing` by
    // reference.
    playing = false;
    audio.join();
    return ok;
}
} // namespace ardix::testhost
