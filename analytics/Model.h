#pragma once

#include "ValueTreeProperty.h"

#include <juce_data_structures/juce_data_structures.h>

namespace quorindal::analytics
{
/** The user's answer to whether anonymous usage data may be shared.

    Every copy refers to the same "Analytics" tree, so a change through any copy reaches the
    listeners of all copies. Message thread only. */
class Model
{
public:
    enum class Consent
    {
        unknown = 0,
        granted = 1,
        denied = 2,
    };

    class ConsentListener
    {
    public:
        virtual ~ConsentListener() = default;
        virtual void consentChanged(Model& model) = 0;
    };

    explicit Model(const juce::ValueTree& analyticsTree);
    Model(const Model& other);
    Model& operator=(const Model&) = delete;

    /** Adds a listener to this copy only; null and duplicates are ignored. */
    void addListener(ConsentListener* listener);

    /** The answer this tree holds, or denied under "--bypass-analytics". */
    Consent getConsent() const;
    /** The answer this tree holds, whatever the command line says. */
    Consent getStoredConsent() const;
    void setConsent(Consent consent);

    /** Merges the tree stored in `file` into ours; a missing, unreadable or oversized file, one that is
        not a regular file, or one that checkPlainXml turns down, changes nothing. */
    void loadFromFile(const juce::File& file);
    /** Replaces the file whole or not at all (replaceFileWithText, which logs the reason of a failure). */
    juce::Result saveToFile(const juce::File& file) const;

    static const juce::Identifier userPreferencesType;
    static const juce::Identifier consentPropertyName;
    static constexpr const char* bypassAnalyticsSwitch = "--bypass-analytics";
    /** The stored file is a few lines; a bigger one is not read. */
    static constexpr int maximumFileBytes = 64 * 1024;

private:
    void notifyListeners();

    juce::ValueTree tree;
    ValueTreeProperty<Consent> consentProperty;
    juce::ListenerList<ConsentListener> listeners;
};

/** Copies source's children (matched by type, created where missing) and properties into destination. */
void copyTreeRecursively(const juce::ValueTree& source, juce::ValueTree& destination);
} // namespace quorindal::analytics
