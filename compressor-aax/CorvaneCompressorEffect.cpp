// The AAX compressor module's effect description values: what the AAX wrapper registers for this product.
#include "CorvaneCompressorFactory.h"
#include "CorvaneCompressorProduct.h"

#include "AAXWrapper_EffectValues.h"

namespace
{
// The product constants fill the values. Each type-id pair holds one id per channel configuration,
// in the order the product header gives them.
AAXWrapper_EffectValues MakeEffectValues()
{
    using namespace CorvaneCompressorProduct;
    Steinberg::FUID processorClass;
    // Taken from the factory, so the description names the class id under which the factory makes
    // the processor.
    CorvaneCompressorFactory::MakeProcessorUID(processorClass);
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
    // A function-local static: built on the first call, only once even with concurrent callers,
    // and kept for the program's lifetime, so the returned reference stays valid.
    static const AAXWrapper_EffectValues values = MakeEffectValues();
    return values;
}
