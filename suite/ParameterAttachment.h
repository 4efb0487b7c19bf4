#pragma once

#include "PluginFilter.h"

#include <memory>

namespace ardixPluginSuite
{
/** Puts a new JUCE attachment (slider or button) between `widget` and the parameter into `slot`; the
    old one goes only once the new one is in place. An id the shell's tree does not know is refused
    (false) and changes nothing: JUCE's attachments would dereference the missing parameter. */
template <typename Attachment, typename Widget>
bool replaceAttachment(PluginFilter& filter, std::unique_ptr<Attachment>& slot, Widget& widget,
                       const juce::String& parameterID)
{
    auto& tree = filter.getValueTreeState();
    if (tree.getParameter(parameterID) == nullptr)
    {
        jassertfalse; // a layout naming a parameter the product does not have
        return false;
    }
    auto previous = std::move(slot);
    slot = std::make_unique<Attachment>(tree, parameterID, widget);
    previous.reset();
    return true;
}
} // namespace ardixPluginSuite
