#pragma once

// What a 32-bit float host gets back from a loaded plug-in for an impulse followed by silence, and
// whether the plug-in left the host's floating-point modes as it found them.
#include "HostedPlugin.h"

#include <cmath>
#include <xmmintrin.h>

namespace testsupport
{
struct FloatTail
{
    int subnormals = 0;
    int firstSubnormal = -1;
    int nonZero = 0;      // samples that are neither 0 nor subnormal: the tail the test looked at
    int modesChanged = 0; // blocks after which the host's control word differed from before
};

/** Prepares `plugin` in single precision and runs an impulse of 1.0 and `seconds` of silence through it,
    one host block at a time. */
inline FloatTail runFloatImpulseTail(ardix::testhost::HostedPlugin& plugin, double rate, double seconds,
                                     int numChannels = 2, int blockSize = 512)
{
    FloatTail tail;
    if (!plugin.prepare(rate, blockSize, numChannels, false))
        return tail;

    const auto length = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> block(numChannels, blockSize);
    for (int start = 0; start < length; start += blockSize)
    {
        block.clear();
        if (start == 0)
            for (int c = 0; c < numChannels; ++c)
                block.setSample(c, 0, 1.0f);

        const auto modesBefore = _mm_getcsr();
        plugin.process(block);
        if (_mm_getcsr() != modesBefore)
            ++tail.modesChanged;

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto kind = std::fpclassify(block.getSample(c, i));
                if (kind == FP_SUBNORMAL && tail.subnormals++ == 0)
                    tail.firstSubnormal = start + i;
                tail.nonZero += kind == FP_NORMAL ? 1 : 0;
            }
    }
    return tail;
}
} // namespace testsupport
