#pragma once

#include "PluginEditor.h"

namespace tolvan
{
/** The EQ's editor: the suite's frame around the EQ's artwork and controls. */
class PluginEditor : public ardixPluginSuite::PluginEditor
{
public:
    explicit PluginEditor(ardixPluginSuite::PluginFilter& filter);

protected:
    void onTimer() override;
};

/** The EQ's editor factory. */
std::unique_ptr<ardixPluginSuite::PluginEditor> createEditor(ardixPluginSuite::PluginFilter& filter);
} // namespace tolvan
