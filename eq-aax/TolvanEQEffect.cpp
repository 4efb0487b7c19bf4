// The AAX EQ module's effect description values: what the AAX wrapper registers for this product.
#include "TolvanEQFactory.h"
#include "TolvanEQProduct.h"

#include "AAXWrapper_EffectValues.h"

namespace
{
// The values are built in one place, with the processor class id derived the same way the factory
// registers the processor.
AAXWrapper_EffectValues MakeEffectValues()
{
    using namespace TolvanEQProduct;
    Steinberg::FUID processorClass;
    TolvanEQFactory::MakeProcessorUID(processorClass);
    // The aggregate's fields are filled in declaration order, so this list must follow that order.
    // The remaining fields are set by name afterwards.
    AAXWrapper_EffectValues values{kAaxNames,
                                   kAaxCategory,
                                   kAaxProductId,
                                   {kAaxNativeTypeIds[0], kAaxNativeTypeIds[1]},
                                   {kAaxAudioSuiteTypeIds[0], kAaxAudioSuiteTypeIds[1]},
                                   kAaxMidiInputName,
                                   kAaxMidiOutputName,
                                   kAaxEffectId,
                                   processorClass};
    values.channelConfigurations = kAaxChannelConfigurations;
    values.manufacturerName = kAaxManufacturerName;
    values.manufacturerId = kAaxManufacturerId;
    values.packageVersion = kAaxPackageVersion;
    return values;
}
} // namespace

const AAXWrapper_EffectValues& AAXWrapper_GetEffectValues()
{
    // A function-local static is built once, on the first call, and the same reference is returned
    // from then on.
    static const AAXWrapper_EffectValues values = MakeEffectValues();
    return values;
}
