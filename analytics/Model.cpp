/*
 * Keeps the user's analytics consent as a boolean property of a "UserPreferences" child of a
 * shared ValueTree; a missing property reads as unknown, and a command-line switch forces denied.
 * A change to that property reaches this copy's listeners through the ValueTreeProperty's
 * onChange. Loading merges a file into the tree only after a size limit and checkPlainXml pass;
 * saving writes the whole tree through replaceFileWithText.
 */
#include "Model.h"

#include "BoundedTextFile.h"
#include "FileReplacement.h"
#include "HostCommandLine.h"
#include "PlainXml.h"

namespace quorindal::analytics
{
const juce::Identifier Model::userPreferencesType{"UserPreferences"};
const juce::Identifier Model::consentPropertyName{"userConsentsToAnalytics"};

// The child is created without an undo manager if it is missing, so consentProperty always refers
// to a valid tree.
Model::Model(const juce::ValueTree& analyticsTree)
    : tree(analyticsTree),
      consentProperty(tree.getOrCreateChildWithName(userPreferencesType, nullptr), consentPropertyName)
{
    consentProperty.onChange = [this] { notifyListeners(); };
}

// Delegates to the tree constructor: the copy shares the tree but starts with no listeners and its
// own onChange.
Model::Model(const Model& other) : Model(other.tree) {}

void Model::addListener(ConsentListener* listener)
{
    if (listener != nullptr)
        listeners.add(listener); // ListenerList ignores a listener that is already there
}

Model::Consent Model::getConsent() const
{
    // The command line is searched again on every call.
    return hostCommandLineContains(bypassAnalyticsSwitch) ? Consent::denied : getStoredConsent();
}

Model::Consent Model::getStoredConsent() const
{
    const auto* value = consentProperty.tree.getPropertyPointer(consentPropertyName);
    if (value == nullptr || value->isVoid() || value->isUndefined())
        return Consent::unknown;

    // A value read back from XML arrives as text and is turned into a bool by JUCE's var
    // conversion.
    return static_cast<bool>(*value) ? Consent::granted : Consent::denied;
}

void Model::setConsent(Consent consent)
{
    auto& preferences = consentProperty.tree;
    switch (consent)
    {
    case Consent::granted:
        preferences.setProperty(consentPropertyName, true, nullptr);
        break;
    case Consent::denied:
        preferences.setProperty(consentPropertyName, false, nullptr);
        break;
    default:
        // No answer is stored as no attribute at all, so that a saved file reads back as unknown.
        preferences.removeProperty(consentPropertyName, nullptr);
        break;
    }
}

void Model::loadFromFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return;

    // Unreadable, too long, or more than JUCE's parser can be trusted with: no answer read.
    const auto text = loadTextFileUpTo(file, maximumFileBytes);
    if (!text.has_value() || checkPlainXml(*text).failed())
        return;

    // Listeners hear of a load only when the effective answer differs afterwards; under the bypass
    // switch both reads give denied, so a load never notifies.
    const auto consentBefore = getConsent();
    copyTreeRecursively(juce::ValueTree::fromXml(*text), tree);

    if (getConsent() != consentBefore && consentProperty.onChange)
        consentProperty.onChange();
}

juce::Result Model::saveToFile(const juce::File& file) const
{
    // Writes the whole Analytics tree, not only the consent child.
    return replaceFileWithText(file, tree.toXmlString());
}

void Model::notifyListeners()
{
    listeners.call([this](ConsentListener& listener) { listener.consentChanged(*this); });
}

void copyTreeRecursively(const juce::ValueTree& source, juce::ValueTree& destination)
{
    for (const auto& sourceChild : source)
    {
        // Matched by type, so two source children of the same type both merge into the first
        // destination child of that type.
        auto destinationChild = destination.getOrCreateChildWithName(sourceChild.getType(), nullptr);
        copyTreeRecursively(sourceChild, destinationChild);
    }
    destination.copyPropertiesFrom(source, nullptr);
}
} // namespace quorindal::analytics
