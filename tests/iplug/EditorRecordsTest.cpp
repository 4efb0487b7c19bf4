/*
 * Checks the plain editor records. The tests cover IColor's packing into a pixel and
 * IChannelBlend's mapping of blend methods to blit modes and alpha. They also cover the defaults
 * of IText, IBitmap and IMouseMod, and IPopupMenu's items, flags, insertion order and submenus.
 */
#include "IBitmap.h"
#include "IChannelBlend.h"
#include "IColor.h"
#include "IMouseMod.h"
#include "IPopupMenu.h"
#include "IText.h"

#include <gtest/gtest.h>

#include <string>

TEST(IColorTest, PixelTakesTheLowByteOfEachChannel)
{
    EXPECT_EQ(IColor(255, 1, 2, 3).ToPixel(), 0xFF010203u);
    // Only the low 8 bits of each channel are kept: 0x1FF gives 0xFF, 0x100 gives 0x00, 0x2AB
    // gives 0xAB and -1 gives 0xFF.
    EXPECT_EQ(IColor(0x1FF, 0x100, 0x2AB, -1).ToPixel(), 0xFF00ABFFu);
}

TEST(IChannelBlendTest, BlitModesAndAlpha)
{
    struct Case
    {
        int method;
        int mode;
    };
    // Methods 0 to 3 each have their own mode. Method 4 and -1 fall back to the same mode as
    // method 0.
    const Case cases[] = {{0, 0x10000}, {1, 0}, {2, 0x10001}, {3, 0x10002}, {4, 0x10000}, {-1, 0x10000}};
    for (const Case& c : cases)
    {
        IChannelBlend blend(c.method, 0.25f);
        EXPECT_EQ(IChannelBlend::BlitMode(&blend), c.mode) << c.method;
        EXPECT_EQ(IChannelBlend::BlitAlpha(&blend), 0.25f);
    }
    // A null blend gives the method-0 mode and full alpha.
    EXPECT_EQ(IChannelBlend::BlitMode(nullptr), 0x10000);
    EXPECT_EQ(IChannelBlend::BlitAlpha(nullptr), 1.0f);
}

TEST(ITextTest, Defaults)
{
    IText text;
    EXPECT_STREQ(text.font, "Verdana");
    EXPECT_EQ(text.size, 12);
    EXPECT_EQ(text.color, IColor(255, 0, 0, 0));
    EXPECT_EQ(text.textEntryBackground, IColor(255, 255, 255, 255));
    EXPECT_EQ(text.textEntryForeground, IColor(255, 0, 0, 0));
    EXPECT_EQ(text.style, IText::kStyleNormal);
    EXPECT_EQ(text.align, IText::kAlignCenter);
    EXPECT_EQ(text.orientation, 0);
    EXPECT_EQ(text.quality, IText::kQualityDefault);
    EXPECT_EQ(text.cachedFont, nullptr);

    const IColor red(255, 255, 0, 0);
    // The face name is cut to 31 characters.
    IText arial(14, &red, "Arial with a face name far longer than thirty-one characters");
    EXPECT_EQ(arial.color, red);
    EXPECT_EQ(std::string(arial.font).size(), 31u);
}

TEST(IRecordsTest, BitmapAndMouseDefaults)
{
    IBitmap bitmap;
    EXPECT_EQ(bitmap.bitmap, nullptr);
    EXPECT_EQ(bitmap.N, 1);
    EXPECT_FALSE(bitmap.framesAreHorizontal);
    IMouseMod mod;
    EXPECT_FALSE(mod.L || mod.R || mod.S || mod.C || mod.A);
    IMouseMod alt(true, false, false, false, true);
    EXPECT_TRUE(alt.L && alt.A);
}

TEST(IPopupMenuTest, ItemsFlagsAndSubmenus)
{
    IPopupMenu menu;
    EXPECT_EQ(menu.GetPrefix(), IPopupMenu::kNoPrefix);
    EXPECT_EQ(menu.GetChosenItemIdx(), -1);

    menu.AddItem("First");
    menu.AddSeparator();
    menu.AddItem("Title", IPopupMenuItem::kTitle | IPopupMenuItem::kDisabled);
    // Index 0 inserts at the front, so "Zero" becomes item 0 and the rest shift up: "First" 1,
    // separator 2, "Title" 3, "More" 4.
    menu.AddItem("Zero", IPopupMenuItem::kChecked, 0);
    auto* submenu = new IPopupMenu;
    submenu->AddItem("Inner");
    submenu->AddItem(new IPopupMenuItem("Deeper", 0, new IPopupMenu));
    menu.AddItem(new IPopupMenuItem("More", 0, submenu));

    ASSERT_EQ(menu.GetNItems(), 5);
    EXPECT_STREQ(menu.GetItem(0)->GetText(), "Zero");
    EXPECT_TRUE(menu.GetItem(0)->GetChecked());
    EXPECT_TRUE(menu.GetItem(2)->GetIsSeparator());
    EXPECT_TRUE(menu.GetItem(3)->GetIsTitle());
    EXPECT_FALSE(menu.GetItem(3)->GetEnabled());
    EXPECT_TRUE(menu.GetItem(1)->GetEnabled());
    EXPECT_EQ(menu.GetItem(4)->GetSubmenu(), submenu);
    EXPECT_EQ(submenu->GetItem(1)->GetSubmenu()->GetNItems(), 0);
    // 5 equals the item count, so both it and -1 are out of range.
    EXPECT_EQ(menu.GetItem(5), nullptr);
    EXPECT_EQ(menu.GetItem(-1), nullptr);

    // "Zero" carried only kChecked, so unchecking it leaves no flags.
    menu.GetItem(0)->SetChecked(false);
    EXPECT_EQ(menu.GetItem(0)->GetFlags(), IPopupMenuItem::kNoFlags);
    // the menu frees its items and their submenus (checked under the sanitizer builds)
}
