// The process-wide bitmap cache: one decode per module and id, from any number of threads and editors,
// and nothing cached or drawn for a picture that cannot be loaded.
#include "GraphicsTestSupport.h"
#include "TestEditor.h"

#include "LiceResources.h"

#include <memory>
#include <thread>
#include <vector>

using namespace graphicstest;

namespace
{
// Builds distinct fake module handles that serve only as keys for resources registered in tests.
HINSTANCE FakeModule(int n)
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0xB000 + n));
}

class BitmapCacheThreadTest : public GraphicsFixture
{
protected:
    // Resources registered under fake modules 1 to 3 are removed before the base teardown clears
    // the caches and checks for leftovers.
    void TearDown() override
    {
        for (int n = 1; n <= 3; ++n)
            lice::UnregisterResources(FakeModule(n));
        GraphicsFixture::TearDown();
    }
    // A copy of one of the test module's PNGs under another module and id.
    void Borrow(int id, HINSTANCE module, int asId)
    {
        lice::ResourceBytes bytes;
        ASSERT_TRUE(lice::LookUpResource(GraphicsTestModule(), id, "PNG", &bytes));
        lice::RegisterResource(module, asId, "PNG", bytes.data, bytes.size);
    }
};
} // namespace

// Eight editors on one module load id 118 from eight threads at once. They must cause one resource
// read and share one decoded bitmap.
TEST_F(BitmapCacheThreadTest, EightThreadsLoadingOneIdDecodeItOnce)
{
    MakeEditor();
    Borrow(testartwork::kMediumKnobId, FakeModule(1), 118);
    std::vector<std::unique_ptr<IGraphicsWin>> editors;
    for (int t = 0; t < 8; ++t)
    {
        editors.push_back(std::make_unique<IGraphicsWin>(controller));
        editors.back()->SetHInstance(FakeModule(1));
    }
    std::vector<IBitmap> loaded(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { loaded[t] = editors[t]->LoadIBitmap(118, "knob_med.png", 61); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, lice::ResourceReads(FakeModule(1), 118, "PNG"));
    for (const IBitmap& bitmap : loaded)
    {
        EXPECT_EQ(loaded[0].bitmap, bitmap.bitmap);
        EXPECT_EQ(46, bitmap.W);
        // The 2806-row strip holds 61 frames stacked vertically, each 2806 / 61 = 46 rows tall,
        // which matches its 46-pixel width.
        EXPECT_EQ(2806, bitmap.H);
        EXPECT_EQ(61, bitmap.N);
        EXPECT_FALSE(bitmap.framesAreHorizontal);
    }
    EXPECT_EQ(1, BitmapCache::Instance().GetSize());
}

// The same id registered under two modules must give two pictures, so the cache key includes the
// module.
TEST_F(BitmapCacheThreadTest, TwoModulesNeverSeeEachOthersPictureUnderOneId)
{
    MakeEditor();
    Borrow(testartwork::kLargeKnobId, FakeModule(2), 122);
    Borrow(testartwork::kMeterId, FakeModule(3), 122);
    IGraphicsWin equaliser(controller);
    IGraphicsWin compressor(controller);
    equaliser.SetHInstance(FakeModule(2));
    compressor.SetHInstance(FakeModule(3));
    const IBitmap knob = equaliser.LoadIBitmap(122, "knob.png", 61);
    const IBitmap meter = compressor.LoadIBitmap(122, "vu.png", 61);
    EXPECT_NE(knob.bitmap, meter.bitmap);
    EXPECT_EQ(51, knob.W);
    EXPECT_EQ(86, meter.W);
}

// Each editor creates the test editor's controls in turn. Every picture must be read exactly once
// more than before, so the second editor is served from the cache that DestroyEditor leaves
// intact.
TEST_F(BitmapCacheThreadTest, ASecondEditorReadsNoResource)
{
    const int ids[] = {testartwork::kBackgroundId, testartwork::kLargeKnobId, testartwork::kMediumKnobId,
                       testartwork::kSmallKnobId, testartwork::kMeterId};
    std::vector<int> readsBefore;
    for (int id : ids)
        readsBefore.push_back(lice::ResourceReads(GraphicsTestModule(), id, "PNG"));
    for (int editorCount = 1; editorCount <= 2; ++editorCount)
    {
        IGraphicsWin* editor = MakeEditor();
        editor->SetHInstance(GraphicsTestModule());
        testeditor::CreateControls(editor, controller);
        DestroyEditor();
    }
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(readsBefore[i] + 1, lice::ResourceReads(GraphicsTestModule(), ids[i], "PNG")) << ids[i];
}

TEST_F(BitmapCacheThreadTest, APictureThatCannotBeLoadedIsEmptyUncachedAndDrawsNothing)
{
    // Seven bytes are too short to be a picture.
    static const unsigned char sevenBytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
    lice::RegisterResource(FakeModule(1), 301, "PNG", sevenBytes, sizeof sevenBytes);
    lice::ResourceBytes whole;
    ASSERT_TRUE(lice::LookUpResource(GraphicsTestModule(), testartwork::kSmallKnobId, "PNG", &whole));
    // Only the first half of a real PNG is registered.
    lice::RegisterResource(FakeModule(1), 302, "PNG", whole.data, whole.size / 2);

    IGraphicsWin* editor = MakeEditor();
    editor->SetHInstance(FakeModule(1));
    struct Case
    {
        int id;
        const char* name;
    };
    // Id 303 is never registered, and its name has a .bmp ending.
    const Case cases[] = {
        {300, "missing.png"}, {301, "tiny.png"}, {302, "damaged.png"}, {303, "picture.bmp"}};
    for (const Case& c : cases)
    {
        const IBitmap bitmap = editor->LoadIBitmap(c.id, c.name, 61);
        EXPECT_EQ(nullptr, bitmap.bitmap) << c.name;
        EXPECT_EQ(0, bitmap.W);
        EXPECT_EQ(0, bitmap.H);
    }
    // Failed loads leave the cache empty.
    EXPECT_EQ(0, BitmapCache::Instance().GetSize());

    // A background control whose picture is missing must still attach. Drawing it must leave each
    // sampled pixel, every 50 rows at x = 100, at 0xFF000000.
    IControl* background = editor->AttachBackground(300, "missing.png");
    ASSERT_NE(nullptr, background);
    IRECT all(0, 0, editor->Width(), editor->Height());
    editor->Draw(&all);
    for (int y = 0; y < editor->Height(); y += 50)
        EXPECT_EQ(0xFF000000u, editor->GetDrawBitmap()->getPixel(100, y));

    // Failures are not cached, so registering the picture afterwards makes the same id load.
    lice::RegisterResource(FakeModule(1), 300, "PNG", whole.data, whole.size);
    EXPECT_NE(nullptr, editor->LoadIBitmap(300, "found.png", 61).bitmap) << "a later editor tries again";
}
