// The AAX EQ module's exported VST3 factory entry; the module's other entry points come with the AAX wrapper.
#include "TolvanEQFactory.h"

#include "vst3/ModuleEntry.h"

Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return TolvanEQFactory::GetPluginFactory();
}
