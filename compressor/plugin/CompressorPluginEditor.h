#pragma once

#include "PluginEditor.h"

namespace corvane
{
/** The compressor's editor: the suite's frame around the compressor's artwork and controls. */
class PluginEditor : public ardixPluginSuite::PluginEditor
{
public:
    explicit PluginEditor(ardixPluginSuite::PluginFilter& filter);
    ~PluginEditor() override;

protected:
    void onTimer() override;
};

/** The compressor's editor factory. */
std::unique_ptr<ardixPluginSuite::PluginEditor> createEditor(ardixPluginSuite::PluginFilter& filter);
} // namespace corvane
