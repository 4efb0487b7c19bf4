/*
 * Builds the preferences dialog: a title with a close cross, the suite's name and version, a
 * switch for sharing usage data and a privacy-policy link, then lays them out with two flex boxes.
 * The switch and the held consent model stay in step both ways: a click writes granted or denied
 * to the model, and the model's listener callback sets the switch back without a notification, so
 * that update never loops into another write. Closing is left to whoever sets onClose.
 */
#include "PreferencesMenu.h"

#include "FocusOrder.h"
#include "PrivacyPolicy.h"
#include "SuiteAssets.h"
#include "SuiteIdentity.h"

namespace ardixPluginSuite
{
using Consent = quorindal::analytics::Model::Consent;

PreferencesMenu::PreferencesMenu(quorindal::analytics::Model& modelToCopy) : model(modelToCopy)
{
    title.setText("Preferences");
    closeButton.setIcon(std::make_unique<quorindal::Icon>(assets::getCrossSvg()));
    closeButton.setTitle("Close Preferences");
    versionLine.setText(getSuiteName() + " v" + getSuiteVersion());
    sharingSwitch.setButtonText("Share anonymous usage data with Quorindal");
    // Shows the consent held at construction; any value other than granted leaves the switch off.
    showConsent();
    privacyLink.setButtonText("View privacy policy");
    privacyLink.setURL(juce::URL(privacyPolicyUrl));

    closeButton.onClick = [this]
    {
        // The callback is copied before it runs, so it may reassign onClose during the call
        // without destroying itself; an empty onClose does nothing.
        if (auto callback = onClose)
            callback();
    };
    // The toggle has already flipped when onClick runs, so on writes granted and off writes
    // denied.
    sharingSwitch.onClick = [this]
    { model.setConsent(sharingSwitch.getToggleState() ? Consent::granted : Consent::denied); };

    for (auto* child : std::initializer_list<juce::Component*>{&title, &closeButton, &versionLine,
                                                               &sharingSwitch, &privacyLink})
        addAndMakeVisible(child);

    // From here on, consent changes made elsewhere reach consentChanged and move the switch.
    model.addListener(this);
    FocusOrder(closeButton).then(title);
}

void PreferencesMenu::showConsent()
{
    // dontSendNotification keeps this from firing onClick, which would write the same consent
    // straight back to the model.
    sharingSwitch.setToggleState(model.getConsent() == Consent::granted, juce::dontSendNotification);
}

void PreferencesMenu::consentChanged(quorindal::analytics::Model&)
{
    showConsent();
}

void PreferencesMenu::resized()
{
    using Item = juce::FlexItem;

    juce::FlexBox titleRow;
    titleRow.flexDirection = juce::FlexBox::Direction::row;
    titleRow.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    // Stays (0, 0) if the button's icon is not a quorindal::Icon, and then the cross takes no room
    // in the row.
    juce::Point<float> closeSize; // the cross's own size
    if (const auto* icon = dynamic_cast<const quorindal::Icon*>(closeButton.getIcon()))
        closeSize = icon->getSvgSize();
    // The title may not shrink below its one-line width, so it never wraps beside the cross.
    titleRow.items.add(Item(title).withMinWidth(title.getUnwrappedWidth()));
    titleRow.items.add(Item(closeButton)
                           .withWidth(closeSize.x)
                           .withHeight(closeSize.y)
                           .withAlignSelf(Item::AlignSelf::center)
                           .withFlex(0.0f, 0.0f));
    titleRow.performLayout(getTitleBounds());

    juce::FlexBox body;
    body.flexDirection = juce::FlexBox::Direction::column;
    body.alignItems = juce::FlexBox::AlignItems::flexStart;
    body.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    body.items.add(
        Item(versionLine)
            .withMinHeight(std::ceil(versionLine.getIdealHeight(std::numeric_limits<float>::max())))
            .withMinWidth(versionLine.getUnwrappedWidth())
            .withMargin(Item::Margin(0, 0, 25, 0)));
    const auto iconSize = sharingSwitch.getIconSize();
    body.items.add(
        Item(sharingSwitch)
            .withMinHeight(std::ceil(std::max(sharingSwitch.getIdealHeight(), iconSize)))
            .withMinWidth(std::ceil(iconSize + Checkbox::spacing + sharingSwitch.getIdealWidth())));
    body.items.add(Item(privacyLink)
                       .withHeight(privacyLink.getIdealHeight())
                       .withWidth(privacyLink.getIdealWidth())
                       .withMargin(Item::Margin(4, 0, 0, 27)));
    body.performLayout(getContentBounds());
}
} // namespace ardixPluginSuite
