/*
 * Declares the consent form. Its five children are private members reached through getters, and a
 * click on either button reports through the public onChoice callback. columnWidth and buttonWidth
 * are the fixed widths that resized() uses for the column and the two buttons.
 */
#pragma once

#include "Button.h"
#include "Dialog.h"
#include "Hyperlink.h"
#include "Model.h"
#include "Text.h"

#include <functional>

namespace ardixPluginSuite
{
/** The first-run question: may usage data be shared? The choice goes to `onChoice`. */
class AnalyticsConsentForm : public Dialog
{
public:
    AnalyticsConsentForm();

    std::function<void(quorindal::analytics::Model::Consent)> onChoice;

    PrimaryButton& getAcceptButton() { return acceptButton; }
    SecondaryButton& getRefuseButton() { return refuseButton; }
    Hyperlink& getPrivacyLink() { return privacyLink; }
    const Text& getQuestion() const { return question; }
    const Text& getNote() const { return note; }

    void resized() override;

    static constexpr float columnWidth = 448.0f;
    static constexpr float buttonWidth = 256.0f;

private:
    void choose(quorindal::analytics::Model::Consent consent);

    TitleText question;
    CaptionText note;
    PrimaryButton acceptButton;
    SecondaryButton refuseButton;
    Hyperlink privacyLink;
};
} // namespace ardixPluginSuite
