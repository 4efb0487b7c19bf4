// The test host showing a module's editor: through its library (the GUI object in a host window of the
// module's window system) and through the `editor` command. The editor fixture draws on artwork whose
// frame k has the signature pixel 0xFF0000kk at its top left.
#include "AAXHostEditor.h"
#include "AAXHostSession.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

using namespace ardix::aaxhost;

namespace
{
// The fixture editor's gain knob (parameter 12) and first knob (parameter 0).
constexpr int kGainKnobX = 811;
// These match the top left corners of the knob rectangles, where each frame carries its signature
// pixel.
constexpr int kGainKnobY = 207;
constexpr int kFirstKnobX = 52;
constexpr int kFirstKnobY = 177;

uint32_t Signature(int frame)
{
    // Frame k's signature pixel is opaque with k in the low byte, e.g. frame 31 gives 0xFF00001F.
    return 0xFF000000u | static_cast<uint32_t>(frame);
}

struct Editor
{
    // Each step needs the previous one: the instance comes from the session, and the view needs
    // the session's module, its effect and the instance.
    Editor()
    {
        std::string error;
        session = AAXHostSession::open(ARDIX_EDITOR_FIXTURE_MODULE, error);
        EXPECT_TRUE(session) << error;
        instance = session->instantiate(48000.0f, 2, error);
        EXPECT_TRUE(instance) << error;
        view = AAXHostEditor::open(session->loadedModule(), *session->effect(), *instance, error);
        EXPECT_TRUE(view) << error;
    }
    ~Editor()
    {
        // The view goes before the instance, and the session, declared first, is destroyed last.
        view.reset();
        instance.reset();
    }
    uint32_t At(int x, int y) const
    {
        // Reads the whole picture on each call and indexes it row by row; an empty picture yields
        // 0, which matches no signature.
        const AAXHostEditor::Picture picture = view->read();
        return picture.pixels.empty() ? 0u : picture.pixels[static_cast<size_t>(y) * picture.width + x];
    }

    std::unique_ptr<AAXHostSession> session;
    std::unique_ptr<AAXHostInstance> instance;
    std::unique_ptr<AAXHostEditor> view;
};

TEST(AAXHostEditorTest, ShowsTheEditorAtItsSizeWithTheHostsValues)
{
    Editor editor;
    const AAX_Point size = editor.view->viewSize();
    EXPECT_EQ(size.horz, 920.0f);
    EXPECT_EQ(size.vert, 315.0f);
    // The editor's timers must run before the picture shows the knobs.
    editor.session->advanceTimers(40);
    const AAXHostEditor::Picture picture = editor.view->read();
    EXPECT_EQ(picture.width, 920);
    EXPECT_EQ(picture.height, 315);
    // 0 dB sits midway in -18 .. +18 and shows as frame 31; the first knob at its lowest value, 20
    // Hz, shows frame 1.
    EXPECT_EQ(editor.At(kGainKnobX, kGainKnobY), Signature(31)) << "0 dB of -18 .. +18";
    EXPECT_EQ(editor.At(kFirstKnobX, kFirstKnobY), Signature(1));
}

TEST(AAXHostEditorTest, AutomationReachesTheKnobWithinTwoTicks)
{
    Editor editor;
    editor.session->advanceTimers(40);
    ASSERT_EQ(editor.instance->setParameter("12", 0.75), AAX_SUCCESS);
    // A host tells the GUI after every change it makes.
    editor.view->gui().ParameterUpdated("12");
    editor.session->advanceTimers(80);
    // Normalised 0.75 on the gain shows as frame 46.
    EXPECT_EQ(editor.At(kGainKnobX, kGainKnobY), Signature(46));
}

TEST(AAXHostEditorTest, ClosingAndReopeningTheContainerShowsTheEditorAgain)
{
    Editor editor;
    // Withdrawing the container leaves no view, so its size reads as zero.
    editor.view->gui().SetViewContainer(nullptr);
    AAX_Point size;
    editor.view->gui().GetViewSize(&size);
    EXPECT_EQ(size.horz, 0.0f) << "no view while the container is withdrawn";
    editor.view->gui().SetViewContainer(&editor.view->container());
    editor.session->advanceTimers(40);
    EXPECT_EQ(editor.At(kGainKnobX, kGainKnobY), Signature(31));
}

int RunHost(const std::string& arguments)
{
    // The path is quoted for the shell and all output is discarded; only the exit status matters.
    const std::string command = std::string("'") + ARDIX_AAX_HOST + "' " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Returns -1 when the tool did not exit normally, e.g. was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AAXHostEditorCommandTest, WritesWhatTheWindowShows)
{
    const std::string out = testing::TempDir() + "aaxhost_editor.png";
    // Removing an earlier file ensures the checks read only what this run wrote.
    std::remove(out.c_str());
    ASSERT_EQ(RunHost(std::string("'") + ARDIX_EDITOR_FIXTURE_MODULE + "' set 12 0.75 editor '" + out + "'"),
              0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, out.c_str()), 0);
    // Bytes in B, G, R, A order read as a little-endian uint32 give 0xAARRGGBB, the form Signature
    // builds.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 920u);
    EXPECT_EQ(image.height, 315u);
    EXPECT_EQ(pixels[static_cast<size_t>(kGainKnobY) * 920 + kGainKnobX], Signature(46));
}

TEST(AAXHostEditorCommandTest, FailsForAPluginThatShowsNoView)
{
    const std::string out = testing::TempDir() + "aaxhost_no_editor.png";
    // The plain fixture has no editor, so the command fails with exit code 1.
    EXPECT_EQ(RunHost(std::string("'") + ARDIX_FIXTURE_MODULE + "' editor '" + out + "'"), 1);
}
} // namespace
