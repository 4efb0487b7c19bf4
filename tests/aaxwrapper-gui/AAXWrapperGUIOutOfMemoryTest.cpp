// The calls an AAX host makes into the GUI wrapper when memory runs out: the host gets an answer, never an
// exception, and nothing is left behind. The calls that do not open or close the window run once for
// every allocation they make, with that allocation failing; opening and closing the editor fixture's
// window goes through the stand-in Win32, which throws where Win32 would fail, so a view of the test's
// own runs out of memory there instead.
#include "FixtureEditor.h"
#include "HostContainer.h"
#include "WrappedFixture.h"

#include "AAXWrapper_Description.h"
#include "FailingAllocations.h"

#include "AAX_WrapperGUI.h"
#include "BitmapCache.h"
#include "W32TestDriver.h"

#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <functional>
#include <memory>
#include <new>

using namespace testsupport;

namespace
{
// The editor fixture through the wrapper, in the state a host call finds it in.
struct Gui
{
    enum class Stage
    {
        NotMade,
        Made,
        Initialised,
        Open
    };

    explicit Gui(Stage stage) : hostWindow(0, 0, 1000, 400), container(hostWindow.Handle())
    {
        EXPECT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), AAX_SUCCESS);
        auto& effect = *collection.descriptors.front();
        std::string error;
        instance = ardix::aaxhost::AAXHostInstance::create(effect, *effect.components[1], 48000.0f, error);
        if (stage != Stage::NotMade)
            gui = std::make_unique<AAX_WrapperGUI>();
        if (stage == Stage::Initialised || stage == Stage::Open)
            gui->Initialize(&instance->effect());
        if (stage == Stage::Open)
            gui->SetViewContainer(&container);
    }

    ~Gui()
    {
        if (gui)
            gui->Uninitialize();
        gui.reset();
        instance.reset();
        BitmapCache::Instance().Clear();
    }

    ardix::aaxhost::RecordingCollection collection;
    std::unique_ptr<ardix::aaxhost::AAXHostInstance> instance;
    w32test::HostWindow hostWindow;
    HostContainer container;
    std::unique_ptr<AAX_WrapperGUI> gui;
};

struct HostCall
{
    const char* name;
    Gui::Stage stage;
    std::function<AAX_Result(Gui&)> call;
    // What the call may answer when memory runs out; none for a call that is to allocate nothing.
    std::vector<AAX_Result> answers;
};

void PrintTo(const HostCall& call, std::ostream* out)
{
    *out << call.name;
}

const HostCall kHostCalls[] = {
    {"CreateEffectGUI",
     Gui::Stage::NotMade,
     [](Gui& g)
     {
         g.gui.reset(dynamic_cast<AAX_WrapperGUI*>(CreateEffectGUI()));
         return g.gui ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
     },
     {AAX_ERROR_NULL_OBJECT}},
    {"Initialize", Gui::Stage::Made, [](Gui& g) { return g.gui->Initialize(&g.instance->effect()); }, {}},
    {"ParameterUpdated", Gui::Stage::Open, [](Gui& g) { return g.gui->ParameterUpdated("12"); }, {}},
    {"SetControlHighlightInfo",
     Gui::Stage::Open,
     [](Gui& g) { return g.gui->SetControlHighlightInfo("12", true, 3); },
     {}},
    {"GetViewSize",
     Gui::Stage::Open,
     [](Gui& g)
     {
         AAX_Point size;
         return g.gui->GetViewSize(&size);
     },
     {}},
};

class GuiHostCallTest : public ::testing::TestWithParam<HostCall>
{
protected:
    void SetUp() override { w32test::Reset(); }
};
} // namespace

TEST_P(GuiHostCallTest, AnswersWithoutThrowingOrLeakingWhateverAllocationFails)
{
    const HostCall& hostCall = GetParam();
    ExpectEveryFailureAnswered(
        [&](long n)
        {
            FailedCall outcome;
            {
                Gui gui(hostCall.stage);
                outcome = CallFailingAllocation(n, [&] { return hostCall.call(gui); });
            }
            const std::vector<std::string> leftovers = w32test::Reset();
            EXPECT_TRUE(leftovers.empty())
                << "allocation " << n << ": " << ::testing::PrintToString(leftovers);
            return outcome;
        },
        hostCall.answers);
}

INSTANTIATE_TEST_SUITE_P(AAXWrapperGUIOutOfMemory, GuiHostCallTest, ::testing::ValuesIn(kHostCalls),
                         [](const ::testing::TestParamInfo<HostCall>& call) { return call.param.name; });

namespace
{
// A controller whose editor view runs out of memory where the test says: while it is attached to the
// host's window, or while it is removed from it.
class RunningOutController : public Steinberg::Vst::EditController
{
public:
    enum class Step
    {
        Never,
        Attach,
        Remove
    };
    static inline Step failingStep = Step::Never;
    static inline int liveViews = 0;

    static Steinberg::FUnknown* Make(void*)
    {
        return static_cast<Steinberg::Vst::IEditController*>(new RunningOutController);
    }

    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override { return new View; }

private:
    class View : public Steinberg::CPluginView
    {
    public:
        View() { ++liveViews; }
        ~View() override { --liveViews; }
        Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override
        {
            if (failingStep == Step::Attach)
                throw std::bad_alloc();
            return CPluginView::attached(parent, type);
        }
        Steinberg::tresult PLUGIN_API removed() override
        {
            if (failingStep == Step::Remove)
                throw std::bad_alloc();
            return CPluginView::removed();
        }
    };
};

AAX_IEffectParameters* CreateRunningOut()
{
    return AAXWrapper_CreateEffectParameters(aaxtest::FactoryWithController(&RunningOutController::Make),
                                             aaxfixture::kProcessorUid, AAX_FourCharCode("afxR"));
}

class RunningOutViewTest : public ::testing::Test
{
protected:
    void SetUp() override { RunningOutController::failingStep = RunningOutController::Step::Never; }
    void TearDown() override
    {
        RunningOutController::failingStep = RunningOutController::Step::Never;
        gui.reset();
        EXPECT_EQ(RunningOutController::liveViews, 0);
    }

    void OpenFailingIn(RunningOutController::Step step)
    {
        ASSERT_EQ(gui->Initialize(&fixture.instance->effect()), AAX_SUCCESS);
        RunningOutController::failingStep = step;
        opened = gui->SetViewContainer(&container);
    }

    aaxtest::WrappedFixture fixture{2, false, 48000.0f, &CreateRunningOut};
    HostContainer container{nullptr};
    std::unique_ptr<AAX_WrapperGUI> gui = std::make_unique<AAX_WrapperGUI>();
    AAX_Result opened = AAX_SUCCESS;
};
} // namespace

TEST_F(RunningOutViewTest, AViewThatCannotBeAttachedIsAnErrorAndGivenUp)
{
    OpenFailingIn(RunningOutController::Step::Attach);
    EXPECT_EQ(opened, AAX_RESULT_UNEXPECTED_EXCEPTION);
    EXPECT_EQ(gui->GetPlugView(), nullptr);
    EXPECT_EQ(RunningOutController::liveViews, 0);

    // Memory is back: the next container gets its view.
    RunningOutController::failingStep = RunningOutController::Step::Never;
    EXPECT_EQ(gui->SetViewContainer(&container), AAX_SUCCESS);
    EXPECT_NE(gui->GetPlugView(), nullptr);
}

TEST_F(RunningOutViewTest, AViewThatCannotBeRemovedIsStillGivenBackWhicheverWayTheWindowCloses)
{
    struct Case
    {
        const char* name;
        std::function<void(AAX_WrapperGUI&)> close;
    };
    const Case cases[] = {
        {"withdrawn container",
         [](AAX_WrapperGUI& g) { EXPECT_EQ(g.SetViewContainer(nullptr), AAX_RESULT_UNEXPECTED_EXCEPTION); }},
        {"uninitialised GUI", [](AAX_WrapperGUI& g) { g.Uninitialize(); }},
        {"destroyed GUI", [this](AAX_WrapperGUI&) { gui.reset(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gui = std::make_unique<AAX_WrapperGUI>();
        OpenFailingIn(RunningOutController::Step::Remove);
        ASSERT_EQ(opened, AAX_SUCCESS);
        ASSERT_EQ(RunningOutController::liveViews, 1);
        EXPECT_NO_THROW(c.close(*gui));
        EXPECT_EQ(RunningOutController::liveViews, 0);
        if (gui)
        {
            EXPECT_EQ(gui->GetPlugView(), nullptr);
        }
        RunningOutController::failingStep = RunningOutController::Step::Never;
    }
}
