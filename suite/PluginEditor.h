#pragma once

#include "AnalyticsConsentForm.h"
#include "AnalyticsSession.h"
#include "LookAndFeel.h"
#include "Model.h"
#include "Overlay.h"
#include "PreferencesMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;

/** The base of both product editors: the frame (a 40-pixel header band and 15-pixel margins around the
    product's artwork, drawn at scale 2), the suite look-and-feel, the consent form and preferences panel
    over a darkening overlay, and a 30 Hz timer for the product's meters.

    A product editor hands over its background and content in its constructor and refreshes its meters
    in onTimer(). Everything runs on the message thread. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Timer,
                     public quorindal::analytics::Model::ConsentListener
{
public:
    class Header;

    ~PluginEditor() override;

    void setBackground(const juce::Image& image, double scale);
    void setContent(std::unique_ptr<juce::Component> newContent);
    juce::Component* getContent() const { return content.get(); }

    virtual juce::String getVersionString() const;

    /** Shows the consent form while the consent is unknown and the preferences panel is closed, and the
        overlay under whichever dialog shows. The controls behind a dialog can neither be reached by a
        screen reader nor take the keyboard focus; with no dialog, they are given the focus. For what
        the user did in this editor. */
    void updateOverlays();

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The 30 Hz tick: hands over to the product's onTimer(). */
    void timerCallback() override;
    void consentChanged(quorindal::analytics::Model& changed) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** Holds an analytics session exactly while the editor is on screen; the first showing also
        reports the instance's start if its 30-second timer has not yet. */
    void updateAnalyticsSession();
    bool hasAnalyticsSession() const { return analyticsSession != nullptr; }

    // For the tests and the products' own checks.
    Overlay& getOverlay() { return overlay; }
    AnalyticsConsentForm& getConsentForm() { return consentForm; }
    PreferencesMenu& getPreferencesMenu() { return preferencesMenu; }
    Header& getHeader() { return *header; }
    quorindal::analytics::Model& getConsentModel() { return model; }
    PluginFilter& getPluginFilter() { return processor; }

    static constexpr int headerHeight = 40;
    static constexpr int margin = 15;
    static constexpr int timerHz = 30;
    static constexpr int preferencesWidth = 400;
    static constexpr int preferencesHeight = 200;
    static constexpr int consentFormWidth = 482;
    static constexpr int consentFormHeight = 270;

protected:
    explicit PluginEditor(PluginFilter& processor);

    /** The products refresh their meters here, 30 times a second. */
    virtual void onTimer() = 0;

private:
    /** updateOverlays without moving the focus, for a consent change that may come from elsewhere. */
    void showOverlaysForConsent();
    void openPreferences();
    void closePreferences();
    bool isDialogVisible() const;

    PluginFilter& processor;
    std::unique_ptr<LookAndFeel> lookAndFeel;
    quorindal::analytics::Model model;
    std::unique_ptr<AnalyticsSession> analyticsSession;
    juce::BorderSize<int> insets{headerHeight, margin, margin, margin};
    juce::ImageComponent background;
    double scale = 2.0;
    std::unique_ptr<juce::Component> content;
    Overlay overlay;
    AnalyticsConsentForm consentForm;
    std::unique_ptr<Header> header;
    PreferencesMenu preferencesMenu;
};
} // namespace ardixPluginSuite
