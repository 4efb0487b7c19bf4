// Both AAX products in one program, as in a host that loads both (or in tests): their bitmaps share
// resource ids (122 is the EQ's VU strip and the compressor's medium knob) and each must still show its
// own pictures, whichever editor loads first.
#include "CorvaneCompressorController.h"
#include "CorvaneCompressorEditorArtwork.h"
#include "CorvaneCompressorEditorLayout.h"
#include "TolvanEQController.h"
#include "TolvanEQEditorArtwork.h"
#include "TolvanEQEditorLayout.h"

#include "BitmapCache.h"
#include "IGraphics.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace
{
TEST(BothProductsTest, SharedResourceIdsShowEachProductsOwnPicture)
{
    eqaaxtest::ProvideEditorArtwork();
    compaaxtest::ProvideEditorArtwork();
    BitmapCache::Instance().Clear();
    IPtr<TolvanEQController> eq = owned(new TolvanEQController);
    IPtr<CorvaneCompressorController> compressor = owned(new CorvaneCompressorController);
    static_assert(TolvanEQEditorLayout::kVu.id == CorvaneCompressorEditorLayout::kMediumKnob.id);

    const IBitmap vu = eq->GetGUI()->LoadIBitmap(122, "vu.png", 61);
    const IBitmap knob = compressor->GetGUI()->LoadIBitmap(122, "knob_med.png", 61);
    ASSERT_NE(vu.bitmap, nullptr);
    ASSERT_NE(knob.bitmap, nullptr);
    EXPECT_NE(vu.bitmap, knob.bitmap);
    EXPECT_EQ(vu.W, TolvanEQEditorLayout::kVu.width);
    EXPECT_EQ(knob.W, CorvaneCompressorEditorLayout::kMediumKnob.width);

    // A second instance of a product reads its pictures from the cache.
    IPtr<TolvanEQController> secondEq = owned(new TolvanEQController);
    EXPECT_EQ(secondEq->GetGUI()->LoadIBitmap(122, "vu.png", 61).bitmap, vu.bitmap);
    secondEq = nullptr;
    eq = nullptr;
    compressor = nullptr;
    BitmapCache::Instance().Clear();
}
} // namespace
