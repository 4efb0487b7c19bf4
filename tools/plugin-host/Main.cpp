// ardix-plugin-host: loads a .vst3 bundle headless and runs a list of commands against it, in order.
//
//   ardix-plugin-host <bundle.vst3> <command> [arguments] ...
//
//   params                          one line per parameter: id, name, default, default text,
//                                   text at 0 and 1, value, value text (tab-separated)
//   prepare <rate> <block> <mono|stereo> <float|double>
//   set <id> <normalised value>
//   bypass <on|off>
//   process <input.wav> <output.wav> process a file in blocks of the prepared size (32-bit float out)
//   save-state <file>               write the plug-in's own chunk (the component state)
//   load-state <file>               restore a chunk written by save-state
//   state-size                      print the size of the chunk in bytes
//   editor <out.png>                show the editor in a window for a moment and write a screen grab of
//                                   it (needs a display)
//   editor-cycles <count>           open and close the editor <count> times while another thread
//                                   processes audio (after prepare; needs a display)
//
// Exit status 0 when every command succeeded, 1 otherwise (the reason goes to stderr).
#include "EditorWindow.h"
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
using ardix::testhost::HostedPlugin;

void printParameters(const HostedPlugin& plugin)
{
    for (const auto& p : plugin.getParameters())
        std::cout << p.id << '\t' << p.name << '\t' << p.defaultValue << '\t' << p.defaultText << '\t'
                  << p.minimumText << '\t' << p.maximumText << '\t' << p.value << '\t' << p.valueText << '\n';
}

bool processFile(HostedPlugin& plugin, const juce::File& input, const juce::File& output, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(input));
    if (reader == nullptr)
    {
        error = "cannot read " + input.getFullPathName();
        return false;
    }

    juce::AudioBuffer<float> signal(static_cast<int>(reader->numChannels),
                                    static_cast<int>(reader->lengthInSamples));
    reader->read(&signal, 0, signal.getNumSamples(), 0, true, true);
    plugin.processInBlocks(signal);

    output.deleteFile();
    auto stream = output.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + output.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), reader->sampleRate, reader->numChannels, 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write WAV";
        return false;
    }
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(signal, 0, signal.getNumSamples());
}

bool runCommands(HostedPlugin& plugin, const juce::StringArray& args, juce::String& error)
{
    int i = 0;
    auto next = [&]() -> juce::String
    {
        if (i >= args.size())
            throw std::runtime_error("missing argument");
        return args[i++];
    };

    while (i < args.size())
    {
        const auto command = next();
        if (command == "params")
        {
            printParameters(plugin);
        }
        else if (command == "prepare")
        {
            const auto rate = next().getDoubleValue();
            const auto block = next().getIntValue();
            const auto channels = next() == "mono" ? 1 : 2;
            const auto precision = next();
            if (!plugin.prepare(rate, block, channels, precision == "double"))
            {
                error = "prepare refused";
                return false;
            }
        }
        else if (command == "set")
        {
            const auto id = next();
            if (!plugin.setParameter(id, next().getFloatValue()))
            {
                error = "no parameter " + id;
                return false;
            }
        }
        else if (command == "bypass")
        {
            plugin.setBypass(next() == "on");
        }
        else if (command == "process")
        {
            const juce::File input(juce::File::getCurrentWorkingDirectory().getChildFile(next()));
            const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(next()));
            if (plugin.getBlockSize() <= 0)
            {
                error = "process before prepare";
                return false;
            }
            if (!processFile(plugin, input, output, error))
                return false;
        }
        else if (command == "save-state")
        {
            const auto state = plugin.getComponentState();
            if (!juce::File::getCurrentWorkingDirectory().getChildFile(next()).replaceWithData(
                    state.getData(), state.getSize()))
            {
                error = "cannot write state";
                return false;
            }
        }
        else if (command == "load-state")
        {
            juce::MemoryBlock state;
            if (!juce::File::getCurrentWorkingDirectory().getChildFile(next()).loadFileAsData(state))
            {
                error = "cannot read state";
                return false;
            }
            plugin.setComponentState(state);
        }
        else if (command == "state-size")
        {
            std::cout << plugin.getComponentState().getSize() << '\n';
        }
        else if (command == "editor")
        {
            const juce::File screenshot(juce::File::getCurrentWorkingDirectory().getChildFile(next()));
            if (!ardix::testhost::showEditor(plugin, 1500, &screenshot, error))
                return false;
        }
        else if (command == "editor-cycles")
        {
            if (!ardix::testhost::cycleEditorDuringAudio(plugin, next().getIntValue(), error))
                return false;
        }
        else
        {
            error = "unknown command " + command;
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: ardix-plugin-host <bundle.vst3> <command> [arguments] ...\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::String error;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    auto plugin = HostedPlugin::load(bundle, error);
    if (plugin == nullptr)
    {
        std::cerr << error << '\n';
        return 1;
    }

    juce::StringArray args;
    for (int i = 2; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    bool ok = false;
    try
    {
        ok = runCommands(*plugin, args, error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    plugin.reset();
    if (!ok)
        std::cerr << error << '\n';
    return ok ? 0 : 1;
}
