// The dialog panel, the overlay, the header, the preferences panel and the consent form.
#include "AnalyticsConsentForm.h"
#include "EditorFixture.h"
#include "Overlay.h"
#include "PluginEditorHeader.h"
#include "PreferencesMenu.h"
#include "SuiteLookFixture.h"

namespace
{
using namespace ardixPluginSuite;
using Consent = quorindal::analytics::Model::Consent;

// Each test gets a fresh analytics tree with a model over it, so consent starts unknown. Tests
// that need a consent set it before building a panel.
class DialogsTest : public editortest::SuiteLook
{
protected:
    juce::ValueTree analyticsTree{"Analytics"};
    quorindal::analytics::Model model{analyticsTree};
};

TEST_F(DialogsTest, TheTitleBandAndContentAreaSitInsideBorderAndPadding)
{
    Dialog panel;
    adopt(panel, {0, 0, 400, 200});
    // The 400-pixel panel keeps 17 pixels free on each side, leaving 366; the title band is 20
    // high, starting at the top inset.
    EXPECT_EQ(panel.getTitleBounds(), juce::Rectangle<float>(17, 17, 366, 20));
    // The content starts at 69, 32 pixels below the title band's bottom at 37, and ends at 183,
    // which is 17 above the bottom edge.
    EXPECT_EQ(panel.getContentBounds(), juce::Rectangle<float>(17, 69, 366, 114));

    AnalyticsConsentForm form;
    adopt(form, {0, 0, 482, 270});
    // The form has no title band, so its content is the full 482 x 270 less 17 on every side: 448
    // x 236.
    EXPECT_EQ(form.getContentBounds(), juce::Rectangle<float>(17, 17, 448, 236)) << "no title band";
}

TEST_F(DialogsTest, APanelIsRoundedWithATitleBandAndAOnePixelRing)
{
    Dialog panel;
    adopt(panel, {0, 0, 400, 200});
    // A snapshot at the panel's own size; columns 0 and 399 and row 199 are the edge pixels.
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds());
    // Edges are anti-aliased: allow a step either way.
    const auto near = [&](int x, int y, uint32_t argb)
    {
        // Only red is compared because every expected colour is a grey; alpha must match exactly.
        const auto pixel = image.getPixelAt(x, y);
        const juce::Colour expected(argb);
        return std::abs(pixel.getRed() - expected.getRed()) <= 2 && pixel.getAlpha() == expected.getAlpha();
    };
    // (20, 20) lies inside the title band and (200, 120) inside the body, both away from the
    // anti-aliased edges.
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), 0xFF202020u) << "title band";
    EXPECT_EQ(image.getPixelAt(200, 120).getARGB(), 0xFF303030u) << "body";
    EXPECT_TRUE(near(0, 100, 0xFF505050)) << "ring, left";
    EXPECT_TRUE(near(399, 100, 0xFF505050)) << "ring, right";
    EXPECT_TRUE(near(200, 199, 0xFF505050)) << "ring, bottom";
    // One pixel in from the left edge is already body colour, so the ring is one pixel wide.
    EXPECT_TRUE(near(1, 100, 0xFF303030)) << "one pixel wide";
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded corner";
}

TEST_F(DialogsTest, TheOverlayDarkensByHalf)
{
    Overlay overlay;
    adopt(overlay, {0, 0, 10, 10});
    // A cleared ARGB image is fully transparent. Painting half-transparent black over it therefore
    // leaves exactly the overlay colour, alpha 0x80.
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    overlay.paint(g);
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0x80000000u);
}

TEST_F(DialogsTest, TheHeaderHasASquareCogRightAndTheLogoLeft)
{
    PluginEditor::Header header;
    adopt(header, {0, 0, 918, 40});
    // The cog is 30 x 30 and centred vertically (5 + 15 = 20), with 15 pixels to the right edge
    // (873 + 30 = 903).
    EXPECT_EQ(header.getPreferencesButton().getBounds(), juce::Rectangle<int>(873, 5, 30, 30));
    EXPECT_EQ(header.getPreferencesButton().getTitle(), "Preferences");
    // The logo area runs from x 15 up to the cog's left edge at 873, and is 23 high starting at y
    // 8.
    EXPECT_EQ(header.getLogoArea(), juce::Rectangle<float>(15, 8, 858, 23));
    ASSERT_NE(header.getLogo(), nullptr);
    // The drawable's bounds are mapped through its transform to find where it is actually drawn.
    const auto logo = header.getLogo()->getDrawableBounds().transformedBy(header.getLogo()->getTransform());
    EXPECT_NEAR(logo.getX(), 15.0f, 0.01f) << "left-aligned";
    EXPECT_NEAR(logo.getHeight(), 23.0f, 0.01f);
    // 19.5 is the centre of the logo area: 8 + 23 / 2.
    EXPECT_NEAR(logo.getCentreY(), 19.5f, 0.01f);
    EXPECT_LT(logo.getRight(), 873.0f);

    bool clicked = false;
    header.onPreferencesClicked = [&] { clicked = true; };
    // Calling the button's onClick directly must reach the header's onPreferencesClicked callback.
    header.getPreferencesButton().onClick();
    EXPECT_TRUE(clicked);
}

TEST_F(DialogsTest, ThePreferencesPanelShowsNameVersionAndTheSharingSwitch)
{
    // Consent is granted before the panel is built, so the switch must start on.
    model.setConsent(Consent::granted);
    PreferencesMenu panel(model);
    adopt(panel, {0, 0, 400, 200});
    EXPECT_EQ(panel.getTitleText().getText(), "Preferences");
    EXPECT_EQ(panel.getCloseButton().getTitle(), "Close Preferences");
    EXPECT_EQ(panel.getVersionLine().getText(), "Ardix Plug-In Suite v2.0.4");
    EXPECT_EQ(panel.getSharingSwitch().getButtonText(), "Share anonymous usage data with Quorindal");
    EXPECT_EQ(panel.getPrivacyLink().getButtonText(), "View privacy policy");
    EXPECT_FALSE(panel.getPrivacyLink().getURL().isEmpty());
    // Keyboard focus goes to the close button first, then to the title.
    EXPECT_EQ(panel.getCloseButton().getExplicitFocusOrder(), 1);
    EXPECT_EQ(panel.getTitleText().getExplicitFocusOrder(), 2);
    EXPECT_TRUE(panel.getSharingSwitch().getToggleState());

    // The close button is the cross's own size, at the right end of the title row.
    EXPECT_EQ(panel.getCloseButton().getBounds().getWidth(), 24);
    // 383 is the panel's right edge less the 17-pixel inset.
    EXPECT_EQ(panel.getCloseButton().getBounds().getRight(), 383);
    EXPECT_EQ(panel.getTitleText().getX(), 17);
    // The version line starts at the content area's corner, the same (17, 69) as in the plain
    // dialog.
    EXPECT_EQ(panel.getVersionLine().getPosition(), juce::Point<int>(17, 69));
    // The privacy link is indented 27 pixels from the content's left edge.
    EXPECT_EQ(panel.getPrivacyLink().getX(), 17 + 27);
}

TEST_F(DialogsTest, TheSwitchStoresTheChoiceAndFollowsChangesMadeElsewhere)
{
    PreferencesMenu panel(model);
    adopt(panel, {0, 0, 400, 200});
    EXPECT_FALSE(panel.getSharingSwitch().getToggleState()) << "unknown reads as off";

    // Synchronous notification makes the switch's handler run before the next line reads the
    // model.
    panel.getSharingSwitch().setToggleState(true, juce::sendNotificationSync); // a click
    EXPECT_EQ(model.getConsent(), Consent::granted);
    panel.getSharingSwitch().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(model.getConsent(), Consent::denied);

    int clicks = 0;
    panel.getSharingSwitch().onClick = [&] { ++clicks; };
    // A second model over the same tree stands for another instance. Its change must reach the
    // panel through the shared tree.
    quorindal::analytics::Model elsewhere(analyticsTree); // another instance's copy
    elsewhere.setConsent(Consent::granted);
    EXPECT_TRUE(panel.getSharingSwitch().getToggleState());
    EXPECT_EQ(clicks, 0) << "moved without a click";
}

TEST_F(DialogsTest, TheConsentFormAsksAndOffersBothAnswers)
{
    AnalyticsConsentForm form;
    adopt(form, {0, 0, 482, 270});
    EXPECT_EQ(form.getQuestion().getText(),
              "Help us improve our products and services by sharing usage data with us");
    EXPECT_EQ(form.getNote().getText(), "You can change your decision later in the Preferences");
    EXPECT_EQ(form.getAcceptButton().getButtonText(), "Share with Quorindal");
    EXPECT_EQ(form.getRefuseButton().getButtonText(), "Don't share");
    EXPECT_EQ(form.getPrivacyLink().getButtonText(), "View privacy policy");

    // A 448-pixel column in the middle; 256-pixel buttons centred in it; the group centred vertically.
    EXPECT_EQ(form.getQuestion().getX(), 17);
    EXPECT_EQ(form.getQuestion().getWidth(), 448);
    // 256-wide buttons at x 113 sit centred in the 448 column: 17 + (448 - 256) / 2 = 113.
    EXPECT_EQ(form.getAcceptButton().getBounds().withHeight(0),
              juce::Rectangle<int>(113, form.getAcceptButton().getY(), 256, 0));
    EXPECT_EQ(form.getRefuseButton().getX(), 113);
    // Refuse sits 5 pixels below accept.
    EXPECT_EQ(form.getRefuseButton().getY(), form.getAcceptButton().getBottom() + 5);
    const auto top = form.getQuestion().getY();
    const auto bottom = form.getPrivacyLink().getBottom();
    // Equal margins, within a pixel, above the question and below the link.
    EXPECT_NEAR(top, 270 - bottom, 1);
    // 241 is half of 482.
    EXPECT_NEAR(form.getPrivacyLink().getBounds().getCentreX(), 241, 1);

    std::vector<Consent> answers;
    form.onChoice = [&](Consent consent) { answers.push_back(consent); };
    form.getAcceptButton().onClick();
    form.getRefuseButton().onClick();
    // Accept reports granted and refuse reports denied, in click order.
    EXPECT_EQ(answers, (std::vector<Consent>{Consent::granted, Consent::denied}));

    form.onChoice = nullptr;
    form.getAcceptButton().onClick(); // an unset callback is simply not called
}
} // namespace
