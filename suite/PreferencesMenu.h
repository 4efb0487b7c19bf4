#pragma once

#include "Checkbox.h"
#include "Dialog.h"
#include "Hyperlink.h"
#include "IconButton.h"
#include "Model.h"
#include "Text.h"

#include <functional>

namespace ardixPluginSuite
{
/** The preferences panel: the suite's name and version, and the switch for sharing usage data, which
    follows the consent wherever it is changed. */
class PreferencesMenu : public Dialog, private quorindal::analytics::Model::ConsentListener
{
public:
    explicit PreferencesMenu(quorindal::analytics::Model& model);

    std::function<void()> onClose;

    IconButton& getCloseButton() { return closeButton; }
    Checkbox& getSharingSwitch() { return sharingSwitch; }
    Hyperlink& getPrivacyLink() { return privacyLink; }
    const Text& getTitleText() const { return title; }
    const Text& getVersionLine() const { return versionLine; }

    void resized() override;

private:
    void consentChanged(quorindal::analytics::Model& changed) override;
    void showConsent();

    quorindal::analytics::Model model;
    TitleText title;
    IconButton closeButton;
    BodyText versionLine;
    Checkbox sharingSwitch;
    Hyperlink privacyLink;
};
} // namespace ardixPluginSuite
