// ardix-artwork: draws the editors' pictures, icons and logo. The build runs it; nothing it writes
// is kept in the repository.
//
//   ardix-artwork <font folder> <set> <output folder>
//
// Sets:
//   vst3   the VST3 editors' knob and toggle strips, icons, logo and product backgrounds
//   aax    the AAX editors' backgrounds and knob, needle, marker, button and switch strips (scale 1 and 2)
//
// The output is the same, byte for byte, on every run.
#include "AaxSet.h"
#include "ArtworkStyle.h"
#include "Vst3Set.h"

#include <functional>
#include <iostream>

namespace
{
struct ArtworkSet
{
    const char* name;
    std::function<bool(const ardix::artwork::ArtworkStyle&, const juce::File&, juce::String&)> write;
};

const ArtworkSet sets[] = {
    {"vst3", ardix::artwork::writeVst3Set},
    {"aax", ardix::artwork::writeAaxSet},
};
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: ardix-artwork <font folder> <set> <output folder>\n";
        return 1;
    }
    // Fonts and images need JUCE's GUI side, though nothing is ever shown.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const ardix::artwork::ArtworkStyle style(cwd.getChildFile(argv[1]));
    if (!style.isValid())
    {
        std::cerr << "cannot load the Plus Jakarta Sans fonts from " << argv[1] << '\n';
        return 1;
    }

    const juce::String setName(argv[2]);
    for (const auto& set : sets)
    {
        if (setName != set.name)
            continue;
        juce::String error;
        if (set.write(style, cwd.getChildFile(argv[3]), error))
            return 0;
        std::cerr << error << '\n';
        return 1;
    }
    std::cerr << "unknown set " << setName << '\n';
    return 1;
}
