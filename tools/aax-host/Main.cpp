// ardix-aax-host: loads an AAX module headless and runs a list of commands against it, in order.
//
//   ardix-aax-host <Name.aaxplugin | module.so> <command> [arguments] ...
//
//   describe                        the registration as recorded, as one JSON object on one line
//   params                          one line per parameter: id, name, normalised value, text
//                                   (tab-separated; the master bypass has the empty id)
//   prepare <rate> <block> <mono|stereo>
//                                   make a new instance (default: 48000 512 stereo, made on first use)
//   set <id> <normalised value>     the host's change of a parameter ('' is the master bypass)
//   bypass <on|off>                 the master bypass
//                                   (set, bypass and load-chunk are followed by one block of silence,
//                                   as a running host's engine would render, so that the processor
//                                   has taken them before the next command)
//   process <in.wav> <out.wav>      render the file in calls of the block size (32-bit float out); the
//                                   module's timers advance by each block's duration
//   save-chunk <file>               write the instance's chunk data
//   load-chunk <file>               restore chunk data written by save-chunk
//   chunk-size                      print the announced chunk size in bytes
//   editor <out.png>                open the editor through the module's GUI object in a host window,
//                                   let it run a few redraw frames (the engine rendering silence) and
//                                   write what the window shows; prints the view's size, e.g. 920x315
//
// Exit status 0 when every command succeeded, 1 when one failed, 2 for a bad command line; the reason
// goes to stderr.
#include "AAXHostEditor.h"
#include "AAXHostSession.h"
#include "WavFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ardix::aaxhost;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Failure
{
    int status;
    std::string message;
};

const std::map<std::string, int> kArgumentCounts = {
    {"describe", 0}, {"params", 0},     {"prepare", 3},    {"set", 2},        {"bypass", 1},
    {"process", 2},  {"save-chunk", 1}, {"load-chunk", 1}, {"chunk-size", 0}, {"editor", 1},
};

bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

class Host
{
public:
    explicit Host(std::unique_ptr<AAXHostSession> session) : session(std::move(session)) {}
    ~Host() { instance.reset(); } // before the module goes

    void run(const std::string& command, const std::vector<std::string>& args)
    {
        if (command == "describe")
            std::cout << RegistrationJson(session->registration(), session->registrationResult()) << '\n';
        else if (command == "params")
            printParameters();
        else if (command == "prepare")
            prepare(args);
        else if (command == "set")
            set(args[0], args[1]);
        else if (command == "bypass")
            bypass(args[0]);
        else if (command == "process")
            process(args[0], args[1]);
        else if (command == "save-chunk")
            saveChunk(args[0]);
        else if (command == "load-chunk")
            loadChunk(args[0]);
        else if (command == "chunk-size")
            std::cout << chunk().announcedSize << '\n';
        else if (command == "editor")
            editor(args[0]);
    }

private:
    AAXHostInstance& ready(double rate = kDefaultRate)
    {
        if (!instance)
            makeInstance(static_cast<float>(rate), blockSize, channels);
        return *instance;
    }

    void makeInstance(float rate, int32_t block, int32_t channelCount)
    {
        instance.reset();
        std::string error;
        instance = session->instantiate(rate, channelCount, error);
        if (!instance)
            throw Failure{kFailed, error};
        sampleRate = rate;
        blockSize = block;
        channels = channelCount;
    }

    void printParameters()
    {
        for (const AAXHostInstance::Parameter& p : ready().parameters())
            std::cout << p.id << '\t' << p.name << '\t' << p.normalized << '\t' << p.text << '\n';
    }

    void prepare(const std::vector<std::string>& args)
    {
        double rate = 0.0;
        double block = 0.0;
        if (!ParseNumber(args[0], rate) || rate < 1000.0 || rate > 768000.0)
            throw Failure{kUsage, "prepare: the sample rate must be a number from 1000 to 768000, not '" +
                                      args[0] + "'"};
        if (!ParseNumber(args[1], block) || block < 1 || block > 65536 || block != std::floor(block))
            throw Failure{kUsage, "prepare: the block size must be a whole number from 1 to 65536, not '" +
                                      args[1] + "'"};
        if (args[2] != "mono" && args[2] != "stereo")
            throw Failure{kUsage, "prepare: the layout must be mono or stereo, not '" + args[2] + "'"};
        makeInstance(static_cast<float>(rate), static_cast<int32_t>(block), args[2] == "mono" ? 1 : 2);
    }

    void set(const std::string& id, const std::string& text)
    {
        double value = 0.0;
        if (!ParseNumber(text, value) || value < 0.0 || value > 1.0)
            throw Failure{kUsage,
                          "set: the value must be a normalised number from 0 to 1, not '" + text + "'"};
        const AAX_Result result = ready().setParameter(id, value);
        if (result != AAX_SUCCESS)
            throw Failure{kFailed, "set: no parameter '" + id + "' (" + std::to_string(result) + ")"};
        settle();
    }

    void bypass(const std::string& state)
    {
        if (state != "on" && state != "off")
            throw Failure{kUsage, "bypass: on or off, not '" + state + "'"};
        AAXHostInstance& plugin = ready();
        const AAX_Result result = plugin.setParameter(plugin.masterBypassId(), state == "on" ? 1.0 : 0.0);
        if (result != AAX_SUCCESS)
            throw Failure{kFailed,
                          "bypass: the plug-in has no master bypass (" + std::to_string(result) + ")"};
        settle();
    }

    void process(const std::string& inputPath, const std::string& outputPath)
    {
        WavAudio input;
        std::string error;
        if (!ReadWav(inputPath, input, error))
            throw Failure{kFailed, "process: " + error};
        AAXHostInstance& plugin = ready(input.sampleRate);

        WavAudio output;
        output.sampleRate = input.sampleRate;
        output.channels.assign(static_cast<size_t>(plugin.outputChannels()),
                               std::vector<float>(input.frames()));
        std::vector<float*> in(static_cast<size_t>(plugin.inputChannels()));
        std::vector<float*> out(output.channels.size());
        std::vector<std::vector<float>> blockIn(in.size(),
                                                std::vector<float>(static_cast<size_t>(blockSize)));

        double pendingMs = 0.0;
        for (size_t start = 0; start < input.frames(); start += static_cast<size_t>(blockSize))
        {
            const auto frames = static_cast<int32_t>(
                std::min<size_t>(static_cast<size_t>(blockSize), input.frames() - start));
            // A file with fewer channels than the instance feeds its last channel to the rest.
            for (size_t c = 0; c < in.size(); ++c)
            {
                const auto& source = input.channels[std::min(c, input.channels.size() - 1)];
                std::copy(source.begin() + static_cast<std::ptrdiff_t>(start),
                          source.begin() + static_cast<std::ptrdiff_t>(start) + frames, blockIn[c].begin());
                in[c] = blockIn[c].data();
            }
            for (size_t c = 0; c < out.size(); ++c)
                out[c] = output.channels[c].data() + start;
            plugin.render(in.data(), out.data(), frames);

            pendingMs += 1000.0 * frames / sampleRate;
            const auto wholeMs = static_cast<uint32_t>(pendingMs);
            session->advanceTimers(wholeMs);
            pendingMs -= wholeMs;
        }
        if (!WriteWav(outputPath, output, error))
            throw Failure{kFailed, "process: " + error};
    }

    // One block of silence, so that the processor takes what the host changed.
    void settle()
    {
        AAXHostInstance& plugin = ready();
        std::vector<std::vector<float>> silence(2, std::vector<float>(static_cast<size_t>(blockSize), 0.0f));
        float* in[] = {silence[0].data(), silence[1].data()};
        std::vector<std::vector<float>> scratch(2, std::vector<float>(static_cast<size_t>(blockSize), 0.0f));
        float* out[] = {scratch[0].data(), scratch[1].data()};
        plugin.render(in, out, blockSize);
    }

    AAXHostInstance::ChunkRead chunk()
    {
        AAXHostInstance& plugin = ready();
        AAXHostInstance::ChunkRead read = plugin.getChunk(plugin.chunkId());
        if (read.result != AAX_SUCCESS)
            throw Failure{kFailed, "the plug-in gave no chunk (" + std::to_string(read.result) + ")"};
        return read;
    }

    void saveChunk(const std::string& path)
    {
        const AAXHostInstance::ChunkRead read = chunk();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(read.data.data(), static_cast<std::streamsize>(read.data.size())))
            throw Failure{kFailed, "save-chunk: cannot write " + path};
    }

    void loadChunk(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw Failure{kFailed, "load-chunk: cannot read " + path};
        const std::vector<char> data((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
        AAXHostInstance& plugin = ready();
        const AAX_Result result = plugin.setChunk(plugin.chunkId(), data);
        if (result != AAX_SUCCESS)
            throw Failure{kFailed,
                          "load-chunk: the plug-in refused " + path + " (" + std::to_string(result) + ")"};
        settle();
    }

    void editor(const std::string& path)
    {
        AAXHostInstance& plugin = ready();
        std::string error;
        const RecordedEffect* effect = session->effect();
        std::unique_ptr<AAXHostEditor> view =
            effect ? AAXHostEditor::open(session->loadedModule(), *effect, plugin, error) : nullptr;
        if (!view)
            throw Failure{kFailed,
                          "editor: " + (effect ? error : std::string("the module registered no effect"))};
        // A few redraw frames, the engine running meanwhile as in a host.
        for (int frame = 0; frame < kEditorFrames; ++frame)
        {
            settle();
            session->advanceTimers(kEditorFrameMs);
        }
        const AAXHostEditor::Picture picture = view->read();
        if (picture.pixels.empty())
            throw Failure{kFailed, "editor: the plug-in showed no view"};
        if (!WritePng(picture, path))
            throw Failure{kFailed, "editor: cannot write " + path};
        std::cout << picture.width << 'x' << picture.height << '\n';
    }

    static constexpr int kEditorFrames = 5;
    static constexpr uint32_t kEditorFrameMs = 40;
    static constexpr double kDefaultRate = 48000.0;
    std::unique_ptr<AAXHostSession> session;
    std::unique_ptr<AAXHostInstance> instance;
    double sampleRate = kDefaultRate;
    int32_t blockSize = 512;
    int32_t channels = 2;
};

int Usage(const std::string& message)
{
    std::cerr << "ardix-aax-host: " << message << '\n'
              << "usage: ardix-aax-host <module> <command> [arguments] ...\n"
              << "commands: describe | params | prepare <rate> <block> <mono|stereo> | set <id> <value> |\n"
              << "          bypass <on|off> | process <in.wav> <out.wav> | save-chunk <file> |\n"
              << "          load-chunk <file> | chunk-size | editor <out.png>\n";
    return kUsage;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage("a module and at least one command are needed");

    // The whole command line is checked before the module is loaded.
    std::vector<std::pair<std::string, std::vector<std::string>>> commands;
    for (int i = 2; i < argc;)
    {
        const std::string command = argv[i++];
        const auto count = kArgumentCounts.find(command);
        if (count == kArgumentCounts.end())
            return Usage("unknown command '" + command + "'");
        if (argc - i < count->second)
            return Usage(command + " needs " + std::to_string(count->second) + " argument(s)");
        commands.emplace_back(command, std::vector<std::string>(argv + i, argv + i + count->second));
        i += count->second;
    }

    std::string error;
    auto session = AAXHostSession::open(argv[1], error);
    if (!session)
    {
        std::cerr << "ardix-aax-host: " << error << '\n';
        return kFailed;
    }
    try
    {
        Host host(std::move(session));
        for (const auto& [command, args] : commands)
            host.run(command, args);
    }
    catch (const Failure& failure)
    {
        std::cerr << "ardix-aax-host: " << failure.message << '\n';
        return failure.status;
    }
    catch (const std::exception& exception)
    {
        std::cerr << "ardix-aax-host: " << exception.what() << '\n';
        return kFailed;
    }
    return 0;
}
