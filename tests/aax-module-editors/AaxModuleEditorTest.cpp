/*
 * Opens each built AAX module's editor in the test host and checks what it draws by matching
 * screen rectangles against the built artwork strips. The EQ's gain knob and output meter follow
 * host changes and audio, and the compressor's threshold marker moves with the threshold and hides
 * under I/O metering. The host command is also checked to write a picture of each editor.
 * ModuleEditor owns the session, the instance and the editor view. Advance renders audio and pumps
 * timers in 10 ms steps, and Set changes a parameter before telling the GUI.
 */
#include "AAXHostEditor.h"
#include "AAXHostSession.h"
#include "BitmapEditorProbe.h"
#include "CorvaneCompressorEditorLayout.h"
#include "TolvanEQEditorLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>

using namespace ardix::aaxhost;

namespace
{
// A strip of the built artwork, as the module embeds it.
struct Artwork
{
    // The path is ARDIX_AAX_ARTWORK_DIR/folder/strip.name; if the PNG does not load, bitmap stays
    // null and Get hands out an empty IBitmap.
    Artwork(const char* folder, const bitmaplayout::Strip& strip)
        : bitmap(LICE_LoadPNG((std::string(ARDIX_AAX_ARTWORK_DIR) + "/" + folder + "/" + strip.name).c_str()))
    {
    }
    // The loaded bitmap belongs to this Artwork and is deleted with it, so what Get returns is
    // only used while the Artwork exists.
    ~Artwork() { delete bitmap; }
    // Wraps the whole strip, telling the probe how many equal frames it is stacked from; the tests
    // pass 1 for backgrounds and 61 for knobs, needles and markers.
    IBitmap Get(int frames) const
    {
        return bitmap ? IBitmap(bitmap, bitmap->getWidth(), bitmap->getHeight(), frames) : IBitmap();
    }
    LICE_IBitmap* bitmap;
};

// A module's instance with its editor open in a host window.
struct ModuleEditor
{
    // Makes a stereo instance at 48 kHz, the rate Advance's 480-frame blocks assume, then lets
    // four 10 ms steps pass before any test reads the screen.
    explicit ModuleEditor(const char* module)
    {
        std::string error;
        session = AAXHostSession::open(module, error);
        EXPECT_TRUE(session) << error;
        instance = session->instantiate(48000.0f, 2, error);
        EXPECT_TRUE(instance) << error;
        view = AAXHostEditor::open(session->loadedModule(), *session->effect(), *instance, error);
        EXPECT_TRUE(view) << error;
        Advance(40);
    }
    // The editor is released before the instance it shows; the session, declared first, is
    // destroyed last by member order.
    ~ModuleEditor()
    {
        view.reset();
        instance.reset();
    }
    // The host's engine renders a block for every 10 ms of its main loop.
    void Advance(uint32_t milliseconds, float level = 0.0f)
    {
        // 480 frames are 10 ms at 48 kHz; both channels share one input and one output buffer. The
        // loop rounds up: Advance(45) runs steps at 0, 10, 20, 30 and 40, so five blocks and 50 ms
        // of timers.
        std::vector<float> in(480, level);
        std::vector<float> out(480);
        float* ins[] = {in.data(), in.data()};
        float* outs[] = {out.data(), out.data()};
        for (uint32_t ms = 0; ms < milliseconds; ms += 10)
        {
            instance->render(ins, outs, 480);
            session->advanceTimers(10);
        }
    }
    // A host change, and the GUI told of it, as an AAX host does.
    void Set(const std::string& id, double normalized)
    {
        // On failure ASSERT_EQ returns from Set, so the GUI is not told of a change the instance
        // refused.
        ASSERT_EQ(instance->setParameter(id, normalized), AAX_SUCCESS);
        view->gui().ParameterUpdated(id.c_str());
    }
    w32test::Screen Screen() const
    {
        // Copies the editor's current pixels into the Screen form editorprobe compares against.
        const AAXHostEditor::Picture picture = view->read();
        w32test::Screen screen;
        screen.width = picture.width;
        screen.height = picture.height;
        screen.pixels = picture.pixels;
        return screen;
    }

    std::unique_ptr<AAXHostSession> session;
    std::unique_ptr<AAXHostInstance> instance;
    std::unique_ptr<AAXHostEditor> view;
};

// The rectangle of one frame at (x, y): a strip 2440 pixels tall with 61 frames gives a rectangle
// 40 pixels high and strip.width wide.
IRECT Place(int x, int y, const bitmaplayout::Strip& strip)
{
    return IRECT(x, y, x + strip.width, y + strip.height / strip.frames);
}

namespace eq = TolvanEQEditorLayout;
namespace comp = CorvaneCompressorEditorLayout;

// Knob frames run from 1 to 61 as 1 + 60 × normalised: the gain default of 0.5 shows frame 31, and
// 0.75 shows 46. Full-scale input drives the meter to its last frame, and the master bypass (id
// "") brings it back to frame 1.
TEST(AaxModuleEditorTest, TheEqShowsItsDefaultsFollowsAutomationAndMetersItsOutput)
{
    ModuleEditor editor(TOLVAN_EQ_AAX_MODULE);
    const Artwork background("eq", eq::kBackground);
    const Artwork large("suite", eq::kLargeKnob);
    const Artwork vu("suite", eq::kVu);
    const IRECT gain = Place(811, 207, eq::kLargeKnob);
    const IRECT meter = Place(eq::kMeterX, eq::kMeterY, eq::kVu);
    // Returns which frame of the 61-frame strip the screen shows inside r over the background,
    // counted from 1 as the expectations are.
    const auto frame = [&](const IRECT& r, const Artwork& strip)
    { return editorprobe::ShownFrame(editor.Screen(), r, background.Get(1), strip.Get(61)); };

    EXPECT_EQ(editor.view->viewSize().horz, 920.0f);
    EXPECT_EQ(frame(gain, large), 31);
    editor.Set("12", 0.75);
    editor.Advance(80);
    EXPECT_EQ(frame(gain, large), 46) << "within two ticks";

    editor.Advance(80, 1.0f); // full scale: the "GAIN" tick, then the redraw
    EXPECT_EQ(frame(meter, vu), 61);
    editor.Set("", 1.0); // the master bypass
    editor.Advance(120, 1.0f);
    EXPECT_EQ(frame(meter, vu), 1) << "at rest while bypassed";

    // Highlighting takes a known id and refuses "77", which is not among the EQ's ids "" and "0"
    // to "12".
    EXPECT_EQ(editor.view->gui().SetControlHighlightInfo("12", true, 2), AAX_SUCCESS);
    EXPECT_EQ(editor.view->gui().SetControlHighlightInfo("77", true, 2), AAX_ERROR_INVALID_PARAMETER_ID);
}

// Parameter "1" is the threshold and "7" the I/O metering switch. The marker moves one frame per
// dB, so a threshold of -30 dB shows frame 31, i.e. 61 + dB.
TEST(AaxModuleEditorTest, TheCompressorsMarkerFollowsTheThresholdAndHidesUnderOutputMetering)
{
    ModuleEditor editor(CORVANE_COMPRESSOR_AAX_MODULE);
    const Artwork background("compressor", comp::kBackground);
    const Artwork needle("suite", comp::kNeedle);
    const Artwork marker("compressor", comp::kMarker);
    const IRECT level = Place(comp::kLevelX, comp::kLevelY, comp::kNeedle);
    const IRECT reduction = Place(comp::kGainReductionX, comp::kGainReductionY, comp::kNeedle);
    const IBitmap markerStrip = marker.Get(61);
    // The marker frame under a silent level needle (frame 1); 0 when hidden.
    const auto markerFrame = [&]
    {
        const w32test::Screen screen = editor.Screen();
        for (int m = 0; m <= 61; ++m)
        {
            std::vector<editorprobe::Layer> below;
            if (m > 0)
                below.push_back({&markerStrip, m});
            if (editorprobe::ShownFrame(screen, level, background.Get(1), needle.Get(61), below) == 1)
                return m;
        }
        return -1;
    };

    // With no input the gain-reduction needle rests on its last frame.
    EXPECT_EQ(editorprobe::ShownFrame(editor.Screen(), reduction, background.Get(1), needle.Get(61)), 61)
        << "no reduction in silence";
    const std::pair<double, int> thresholds[] = {{0.0, 11}, {0.5, 31}, {1.0, 51}}; // -50, -30, -10 dB
    for (const auto& [normalized, frame] : thresholds)
    {
        editor.Set("1", normalized);
        editor.Advance(40);
        EXPECT_EQ(markerFrame(), frame) << normalized;
    }
    editor.Set("7", 1.0);
    editor.Advance(40);
    EXPECT_EQ(markerFrame(), 0);
}

// Runs the host command through the shell with each argument in single quotes and appends its
// output to out. Returns the exit code, or -1 when the pipe cannot open or the process did not
// exit normally.
int RunHost(const std::string& module, const std::string& picture, std::string& out)
{
    const std::string command =
        std::string("'") + ARDIX_AAX_HOST + "' '" + module + "' editor '" + picture + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The old picture is removed first, so loading it afterwards shows this run wrote it; the command
// prints the editor size, 920x315, on its own line.
TEST(AaxModuleEditorTest, TheEditorCommandKeepsAPictureOfEachProduct)
{
    const std::pair<const char*, const char*> products[] = {
        {TOLVAN_EQ_AAX_MODULE, "eq-aax-hosted-editor.png"},
        {CORVANE_COMPRESSOR_AAX_MODULE, "compressor-aax-hosted-editor.png"}};
    for (const auto& [module, name] : products)
    {
        const std::string picture = std::string(ARDIX_ARTIFACTS_DIR) + "/" + name;
        std::remove(picture.c_str());
        std::string out;
        EXPECT_EQ(RunHost(module, picture, out), 0) << out;
        EXPECT_EQ(out, "920x315\n");
        LICE_IBitmap* written = LICE_LoadPNG(picture.c_str());
        ASSERT_NE(written, nullptr) << name;
        EXPECT_EQ(written->getWidth(), 920);
        delete written;
    }
}
} // namespace
