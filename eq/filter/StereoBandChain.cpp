#include "StereoBandChain.h"

#include "BandPipeline.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace tolvan
{
namespace
{
using pipeline::Pipeline;

bool processorHasAvx2Fma()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

const bool hasAvx2Fma = processorHasAvx2Fma();
std::atomic<StereoBandChain::InstructionSet> selectedSet{hasAvx2Fma ? StereoBandChain::InstructionSet::avx2Fma
                                                                    : StereoBandChain::InstructionSet::sse2};

// Which part of a band a pipeline section runs: the first biquad, or the section after it (the
// first-order section of the high-pass and low-pass, the low shelf's second biquad). A section
// without a filter passes its input through.
struct Section
{
    CFilter* filters[2] = {nullptr, nullptr};
    int part = 0;
};

// One band on one channel, and where its next update step falls within the block.
struct BandChannel
{
    CFilter* filter = nullptr;
    int channel = 0;
    int firstSection = 0;
    int numSections = 0;
    int samplesDone = 0; // of this block, counted at the band's first section
    int nextUpdate = 0;  // the sample before which the band's coefficients change
};
} // namespace

// Moves coefficients and history between the filters and the pipeline's lanes.
struct StereoBandChainAccess
{
    static bool beginBlock(CFilter& filter) { return filter.beginBlock(); }
    static int samplesUntilUpdate(const CFilter& filter) { return filter.samplesUntilUpdate(); }
    static void advance(CFilter& filter, int count) { filter.advance(count); }
    static void finishBlock(CFilter& filter) { filter.clearUnusableHistory(); }
    static std::int16_t layoutOf(const CFilter& filter) { return filter.layout; }

    // The coefficients of one part of the filter as they are now, for lane `lane` of `group`.
    static pipeline::CoefficientChange coefficientsOf(const CFilter* filter, int part, int step, int group,
                                                      int lane)
    {
        if (filter == nullptr)
            return {step, group, lane, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        const int first = part == 0 ? 0 : 3; // b0 b1 b2 | a1 a2, or b3 b4 b5 | a4 a5
        const bool mixes = part == 1 && filter->layout == CFilter::kLayoutTwoBiquadsMixed;
        return {step,
                group,
                lane,
                filter->b[first],
                filter->b[first + 1],
                filter->b[first + 2],
                filter->a[first + 1],
                filter->a[first + 2],
                mixes ? filter->mixGain : 1.0};
    }

    static void loadCoefficients(Pipeline& p, const pipeline::CoefficientChange& change)
    {
        auto& group = p.groups[change.group];
        group.b0[change.lane] = change.b0;
        group.b1[change.lane] = change.b1;
        group.b2[change.lane] = change.b2;
        group.a1[change.lane] = change.a1;
        group.a2[change.lane] = change.a2;
        group.k[change.lane] = change.k;
    }

    static void loadHistory(Pipeline& p, int section, int channel, const CFilter* filter, int part)
    {
        auto& group = p.groups[section / 2];
        const int lane = (section % 2) * 2 + channel;
        const int in = part == 0 ? 1 : 4;  // x1 x2, or w1 w2
        const int out = part == 0 ? 0 : 2; // y1 y2, or u1 u2
        group.x1[lane] = filter != nullptr ? filter->inputHistory[in] : 0.0;
        group.x2[lane] = filter != nullptr ? filter->inputHistory[in + 1] : 0.0;
        group.y1[lane] = filter != nullptr ? filter->outputHistory[out] : 0.0;
        group.y2[lane] = filter != nullptr ? filter->outputHistory[out + 1] : 0.0;
        group.out[lane] = 0.0;
    }

    // Writes back exactly the history fields that the band's own process writes for its layout.
    static void storeHistory(const Pipeline& p, int section, int channel, CFilter& filter, int part)
    {
        const auto& group = p.groups[section / 2];
        const int lane = (section % 2) * 2 + channel;
        const int in = part == 0 ? 1 : 4;
        const int out = part == 0 ? 0 : 2;
        filter.inputHistory[in - 1] = group.x1[lane]; // the newest input, also kept in its own slot
        filter.inputHistory[in] = group.x1[lane];
        filter.outputHistory[out] = group.y1[lane];
        if (part == 0 || filter.layout == CFilter::kLayoutTwoBiquadsMixed)
        {
            filter.inputHistory[in + 1] = group.x2[lane];
            filter.outputHistory[out + 1] = group.y2[lane];
        }
    }
};

namespace
{
using Access = StereoBandChainAccess;

// The chain's active bands as pipeline sections, in order. The low shelf's mixing section must sit
// first in its group (see BandPipeline.h), so a pass-through section may go before the low shelf,
// and one closes an odd count.
class PipelinePlan
{
public:
    // False when a band is bypassed on one channel only or has another layout.
    bool build(CFilter* const (&bands)[StereoBandChain::kNumBands][2])
    {
        for (int k = 0; k < StereoBandChain::kNumBands; ++k)
        {
            const bool left = Access::beginBlock(*bands[k][0]);
            const bool right = Access::beginBlock(*bands[k][1]);
            if (!left && !right && bands[k][0]->isBypassed() && bands[k][1]->isBypassed())
                continue;
            if (!left || !right || Access::layoutOf(*bands[k][0]) != StereoBandChain::kLayouts[k] ||
                Access::layoutOf(*bands[k][1]) != StereoBandChain::kLayouts[k])
                return false;

            const bool mixed = StereoBandChain::kLayouts[k] == CFilter::kLayoutTwoBiquadsMixed;
            if (mixed && numSections % 2 == 0)
                ++numSections;
            const int parts = StereoBandChain::kLayouts[k] == CFilter::kLayoutBiquad ? 1 : 2;
            for (int c = 0; c < 2; ++c)
                bandChannels[numBandChannels++] = {bands[k][c], c, numSections, parts, 0, 0};
            for (int part = 0; part < parts; ++part)
                sections[numSections++] = {{bands[k][0], bands[k][1]}, part};
            if (mixed)
                mixGroup = (numSections - 1) / 2;
        }
        numSections += numSections % 2;
        return true;
    }

    Section sections[pipeline::kMaxSections];
    int numSections = 0;
    BandChannel bandChannels[2 * StereoBandChain::kNumBands];
    int numBandChannels = 0;
    int mixGroup = -1;
};

// Coefficient changes of the pipeline's lanes, gathered a window of samples ahead of the kernel.
class ChangeSchedule
{
public:
    static constexpr int kWindow = 256; // samples: at most 16 low-shelf and 1 other update per band
    static constexpr int kCapacity = 2 * pipeline::kMaxSections * (kWindow / 16 + 2);

    void add(const pipeline::CoefficientChange& change) { pending[numPending++] = change; }

    // Puts the pending changes, whose steps lie in [firstStep, firstStep + kSpan), in order of their
    // steps (changes of one step touch different lanes, so their order does not matter).
    void sort(int firstStep)
    {
        int span = 0;
        for (int i = 0; i < numPending; ++i)
            span = std::max(span, pending[i].step - firstStep + 1);
        int counts[kSpan + 1];
        std::fill(counts, counts + span + 1, 0);
        for (int i = 0; i < numPending; ++i)
            ++counts[pending[i].step - firstStep + 1];
        for (int i = 1; i <= span; ++i)
            counts[i] += counts[i - 1];
        for (int i = 0; i < numPending; ++i)
            sorted[counts[pending[i].step - firstStep]++] = pending[i];
        numSorted = numPending;
        numPending = 0;
    }

    // How many of the sorted changes fall before `step`.
    int countBefore(int step) const
    {
        int n = 0;
        while (n < numSorted && sorted[n].step < step)
            ++n;
        return n;
    }

    // Drops the first n sorted changes and keeps the others pending.
    void drop(int n)
    {
        for (int i = n; i < numSorted; ++i)
            pending[numPending++] = sorted[i];
        numSorted = 0;
    }

    const pipeline::CoefficientChange* data() const { return sorted; }

private:
    static constexpr int kSpan = 2 * kWindow + pipeline::kMaxSections;

    pipeline::CoefficientChange pending[kCapacity];
    pipeline::CoefficientChange sorted[kCapacity];
    int numPending = 0;
    int numSorted = 0;
};

// Runs the pipeline over the block. A band's update step falls after the same samples as in its own
// process, and each of its sections takes the new coefficients from the sample after it, one step
// later per section. The update steps are taken a window ahead, and their coefficients handed to the
// kernel as changes at the steps where they apply.
void runPipeline(PipelinePlan& plan, pipeline::Kernel kernel, double* left, double* right, int numSamples)
{
    Pipeline p;
    p.numGroups = plan.numSections / 2;
    p.mixGroup = plan.mixGroup;
    for (int j = 0; j < plan.numSections; ++j)
        for (int c = 0; c < 2; ++c)
        {
            const auto& section = plan.sections[j];
            const int lane = (j % 2) * 2 + c;
            Access::loadCoefficients(
                p, Access::coefficientsOf(section.filters[c], section.part, 0, j / 2, lane));
            Access::loadHistory(p, j, c, section.filters[c], section.part);
        }
    for (int i = 0; i < plan.numBandChannels; ++i)
        plan.bandChannels[i].nextUpdate = Access::samplesUntilUpdate(*plan.bandChannels[i].filter);

    ChangeSchedule schedule;
    const int endStep = numSamples + plan.numSections - 1;
    int step = 0;
    for (int windowStart = 0; step < endStep; windowStart += ChangeSchedule::kWindow)
    {
        const int windowEnd = std::min(numSamples, windowStart + ChangeSchedule::kWindow);
        for (int i = 0; i < plan.numBandChannels; ++i)
        {
            auto& band = plan.bandChannels[i];
            while (band.nextUpdate < windowEnd)
            {
                Access::advance(*band.filter, band.nextUpdate - band.samplesDone); // runs the update step
                for (int j = band.firstSection; j < band.firstSection + band.numSections; ++j)
                    schedule.add(Access::coefficientsOf(band.filter, plan.sections[j].part,
                                                        band.nextUpdate + j, j / 2,
                                                        (j % 2) * 2 + band.channel));
                band.samplesDone = band.nextUpdate;
                band.nextUpdate += Access::samplesUntilUpdate(*band.filter);
            }
        }

        schedule.sort(step);
        // Every change before the window's end is known now; the last window runs the pipeline dry.
        const int stepsEnd = windowEnd < numSamples ? windowEnd : endStep;
        const int numChanges = schedule.countBefore(stepsEnd);
        kernel(p, left, right, numSamples, step, stepsEnd, schedule.data(), numChanges);
        schedule.drop(numChanges);
        step = stepsEnd;
    }

    for (int i = 0; i < plan.numBandChannels; ++i)
    {
        auto& band = plan.bandChannels[i];
        Access::advance(*band.filter, numSamples - band.samplesDone);
    }
    if (numSamples > 0)
        for (int j = 0; j < plan.numSections; ++j)
            for (int c = 0; c < 2; ++c)
                if (auto* filter = plan.sections[j].filters[c])
                    Access::storeHistory(p, j, c, *filter, plan.sections[j].part);
}
} // namespace

bool StereoBandChain::process(CFilter* const (&bands)[kNumBands][2], double* left, double* right,
                              int numSamples)
{
    PipelinePlan plan;
    if (!plan.build(bands))
        return false;
    if (plan.numSections == 0)
        return true; // every band bypassed

    const int numGroups = plan.numSections / 2;
    const auto kernel = instructionSet() == InstructionSet::avx2Fma
                            ? pipeline::avx2FmaKernel(numGroups, plan.mixGroup)
                            : pipeline::sse2Kernel(numGroups, plan.mixGroup);
    if (kernel == nullptr)
        return false;
    runPipeline(plan, kernel, left, right, numSamples);

    for (int i = 0; i < plan.numBandChannels; ++i)
        Access::finishBlock(*plan.bandChannels[i].filter);
    return true;
}

StereoBandChain::InstructionSet StereoBandChain::instructionSet()
{
    return selectedSet.load(std::memory_order_relaxed);
}

const char* StereoBandChain::instructionSetName()
{
    return instructionSet() == InstructionSet::avx2Fma ? "AVX2+FMA" : "SSE2";
}

bool StereoBandChain::useInstructionSet(InstructionSet set)
{
    if (set == InstructionSet::avx2Fma && !hasAvx2Fma)
        return false;
    selectedSet.store(set, std::memory_order_relaxed);
    return true;
}
} // namespace tolvan
