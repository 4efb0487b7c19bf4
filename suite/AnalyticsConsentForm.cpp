/*
 * Builds the consent dialog's content. The constructor sets the texts, button padding and click
 * handlers, then adds the five children. resized() stacks them in a centred flex column of fixed
 * width. Both buttons go through choose(), which passes the chosen Consent to onChoice if one is
 * set; a click does nothing else, so the owner must set onChoice to learn the answer.
 */
#include "AnalyticsConsentForm.h"

#include "PrivacyPolicy.h"

namespace ardixPluginSuite
{
AnalyticsConsentForm::AnalyticsConsentForm()
{
    setTitleHeight(0.0f);
    question.setText("Help us improve our products and services by sharing usage data with us");
    question.setJustification(juce::Justification::centred);
    note.setText("You can change your decision later in the Preferences");
    note.setJustification(juce::Justification::centred);

    // juce::BorderSize takes top, left, bottom, right, so each button gets 8 above and below and
    // 16 at the sides.
    const juce::BorderSize<float> buttonPadding(8.0f, 16.0f, 8.0f, 16.0f);
    acceptButton.setButtonText("Share with Quorindal");
    acceptButton.setPadding(buttonPadding);
    refuseButton.setButtonText("Don't share");
    refuseButton.setPadding(buttonPadding);
    refuseButton.setBorderWidth(1.0f);
    privacyLink.setButtonText("View privacy policy");
    privacyLink.setURL(juce::URL(privacyPolicyUrl));

    using Consent = quorindal::analytics::Model::Consent;
    // The lambdas capture this, and the buttons are members of the form, so the handlers live no
    // longer than the form itself.
    acceptButton.onClick = [this] { choose(Consent::granted); };
    refuseButton.onClick = [this] { choose(Consent::denied); };

    for (auto* child : std::initializer_list<juce::Component*>{&question, &note, &acceptButton, &refuseButton,
                                                               &privacyLink})
        addAndMakeVisible(child);
}

void AnalyticsConsentForm::choose(quorindal::analytics::Model::Consent consent)
{
    // Copying onChoice before calling lets the callback reassign or clear onChoice without
    // destroying the function that is running; an empty onChoice means the click is ignored.
    if (auto callback = onChoice)
        callback(consent);
}

void AnalyticsConsentForm::resized()
{
    using Item = juce::FlexItem;
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.justifyContent = juce::FlexBox::JustifyContent::center;
    column.alignItems = juce::FlexBox::AlignItems::stretch;

    // Ideal heights are measured at columnWidth, the width the texts are laid out at, so text that
    // wraps gets the height it really needs.
    column.items.add(Item(question)
                         .withHeight(question.getIdealHeight(columnWidth))
                         .withMargin(Item::Margin(0, 0, 10, 0)));
    column.items.add(
        Item(note).withHeight(note.getIdealHeight(columnWidth)).withMargin(Item::Margin(0, 0, 25, 0)));
    column.items.add(Item(acceptButton)
                         .withWidth(buttonWidth)
                         .withHeight(acceptButton.getIdealHeight())
                         .withAlignSelf(Item::AlignSelf::center)
                         .withMargin(Item::Margin(0, 0, 5, 0)));
    column.items.add(Item(refuseButton)
                         .withWidth(buttonWidth)
                         .withHeight(refuseButton.getIdealHeight())
                         .withAlignSelf(Item::AlignSelf::center)
                         .withMargin(Item::Margin(0, 0, 25, 0)));
    column.items.add(Item(privacyLink)
                         .withWidth(privacyLink.getIdealWidth())
                         .withHeight(privacyLink.getIdealHeight())
                         .withAlignSelf(Item::AlignSelf::center));

    // The column is columnWidth wide and centred. For example, a 600-wide form puts it from x 76
    // to 524, while a 400-wide form gives x -24, past both edges.
    const auto bounds = getLocalBounds().toFloat();
    column.performLayout(bounds.withSizeKeepingCentre(columnWidth, bounds.getHeight()));
}
} // namespace ardixPluginSuite
