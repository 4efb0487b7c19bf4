/*
 * Implements the suite's editor frame. The constructor adds the background, overlay, consent form,
 * header and preferences panel as children, leaving the dialogs to updateOverlays. Showing and
 * hiding open and close an analytics session. A consent change from the shared model only
 * refreshes what is shown, while user actions go through updateOverlays, which also hands the
 * focus to the content. setBackground sizes the editor from the artwork, and resized lays every
 * child out.
 */
#include "PluginEditor.h"

#include "PluginEditorHeader.h"
#include "PluginFilter.h"
#include "SuiteIdentity.h"

#include <cmath>

namespace ardixPluginSuite
{
using Consent = quorindal::analytics::Model::Consent;

PluginEditor::PluginEditor(PluginFilter& processorToUse)
    : juce::AudioProcessorEditor(processorToUse), processor(processorToUse),
      lookAndFeel(std::make_unique<LookAndFeel>()), model(processorToUse.getConsentModel()),
      header(std::make_unique<Header>()), preferencesMenu(model)
{
    // Set before the header is added, so the header's parentHierarchyChanged already finds the
    // suite look-and-feel and recolours its logo.
    setLookAndFeel(lookAndFeel.get());

    background.setAccessible(false);
    background.setWantsKeyboardFocus(false);
    background.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(background);

    // Added before the dialogs and the header, so all three stack above the overlay; content is
    // later slid just behind it.
    addChildComponent(overlay);

    consentForm.onChoice = [this](Consent consent)
    {
        model.setConsent(consent);
        // The user answered here: with the form gone, the keys go to the controls.
        updateOverlays();
    };
    addChildComponent(consentForm);

    header->onPreferencesClicked = [this] { openPreferences(); };
    addAndMakeVisible(*header);

    preferencesMenu.onClose = [this] { closePreferences(); };
    addChildComponent(preferencesMenu);

    // Decides whether the consent form shows at start; with no content yet, no focus moves.
    updateOverlays();

    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus(false);
    startTimerHz(timerHz);
    // From here on, a consent change made anywhere reaches consentChanged.
    model.addListener(this);
}

PluginEditor::~PluginEditor()
{
    // Stopped first so no later tick reaches onTimer.
    stopTimer();
    // The host deletes the editor before the processor, so the session ends before "instance-end".
    analyticsSession.reset();
    // Detached before the members go, so no component still points at the look-and-feel when it is
    // deleted.
    setLookAndFeel(nullptr);
    // The members go in reverse order; the look-and-feel, declared first, outlives every component.
}

void PluginEditor::visibilityChanged()
{
    updateAnalyticsSession();
}

void PluginEditor::parentHierarchyChanged()
{
    updateAnalyticsSession();
}

void PluginEditor::updateAnalyticsSession()
{
    auto& analytics = processor.getAnalyticsController();
    // Both visibility and hierarchy changes land here; the null checks make repeated calls
    // harmless, so at most one session exists.
    if (isShowing() && analyticsSession == nullptr)
    {
        // Sent only if the instance start has not gone out already.
        if (!analytics.hasStarted())
            analytics.sendInstanceStart();
        analyticsSession = std::make_unique<AnalyticsSession>(analytics.getController());
    }
    else if (!isShowing() && analyticsSession != nullptr)
    {
        analyticsSession.reset();
    }
}

juce::String PluginEditor::getVersionString() const
{
    return getSuiteVersion();
}

void PluginEditor::setBackground(const juce::Image& image, double newScale)
{
    background.setImage(image, juce::RectanglePlacement::stretchToFit);
    scale = newScale;
    // Halves round to even, like the artwork's own sizes.
    const auto scaled = [newScale](int size) { return static_cast<int>(std::nearbyint(size / newScale)); };
    // Rounds to even: a 1001x700 image at scale 2 gives 500x350, plus the 30-pixel side margins
    // and the 40 + 15 top and bottom insets, so 530x405.
    setSize(insets.getLeftAndRight() + scaled(image.getWidth()),
            insets.getTopAndBottom() + scaled(image.getHeight()));
}

void PluginEditor::setContent(std::unique_ptr<juce::Component> newContent)
{
    // Taken out of the child list before the move below deletes the old content.
    if (content != nullptr)
        removeChildComponent(content.get());
    content = std::move(newContent);
    if (content != nullptr)
    {
        addAndMakeVisible(*content);
        // Kept under the overlay and the dialogs, so a dialog covers it.
        content->toBehind(&overlay);
    }
    // Applies the current dialog state to the new content, disabling it if a dialog shows.
    updateOverlays();
    // The editor's size may not change, so the new content is laid out here rather than waiting
    // for a resize.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

bool PluginEditor::isDialogVisible() const
{
    return consentForm.isVisible() || preferencesMenu.isVisible();
}

void PluginEditor::updateOverlays()
{
    showOverlaysForConsent();
    if (content != nullptr && !isDialogVisible() && content->isShowing())
        content->grabKeyboardFocus();
}

void PluginEditor::showOverlaysForConsent()
{
    // The preferences panel takes precedence: while it is open the consent form stays hidden even
    // with consent unknown.
    consentForm.setVisible(!preferencesMenu.isVisible() && model.getConsent() == Consent::unknown);
    const auto dialogShown = isDialogVisible();
    overlay.setVisible(dialogShown);

    if (content == nullptr)
        return;
    content->setAccessible(!dialogShown);
    // Disabled, the controls behind a dialog cannot hold or be given the keyboard focus, so no key
    // changes a parameter the user cannot see.
    content->setEnabled(!dialogShown);
}

void PluginEditor::openPreferences()
{
    preferencesMenu.setVisible(true);
    // A hidden component cannot take the focus, so it is only moved when the panel is on screen.
    if (preferencesMenu.isShowing())
        preferencesMenu.getCloseButton().grabKeyboardFocus();
    updateOverlays();
}

void PluginEditor::closePreferences()
{
    preferencesMenu.setVisible(false);
    auto& button = header->getPreferencesButton();
    button.setVisible(true);
    if (button.isShowing())
        button.grabKeyboardFocus();
    // If consent is still unknown, this brings the consent form back once the panel has closed.
    updateOverlays();
}

void PluginEditor::consentChanged(quorindal::analytics::Model&)
{
    // The answer may come from another instance's editor: the focus stays wherever the user is.
    showOverlaysForConsent();
}

void PluginEditor::paint(juce::Graphics& g)
{
    // This black shows through the header band and the margins around the artwork.
    g.fillAll(juce::Colours::black);
}

void PluginEditor::resized()
{
    const auto bounds = getLocalBounds();
    overlay.setBounds(bounds);
    const auto contentArea = insets.subtractedFrom(bounds);
    background.setBounds(contentArea);
    if (content != nullptr)
        content->setBounds(contentArea);
    // The header spans the full width at the top, no taller than the editor itself.
    header->setBounds(bounds.withHeight(std::min(bounds.getHeight(), insets.getTop())));
    // Dialogs are centred on the whole editor, header included, not on the content area.
    preferencesMenu.setBounds(bounds.withSizeKeepingCentre(preferencesWidth, preferencesHeight));
    consentForm.setBounds(bounds.withSizeKeepingCentre(consentFormWidth, consentFormHeight));
}

void PluginEditor::timerCallback()
{
    onTimer();
}
} // namespace ardixPluginSuite
