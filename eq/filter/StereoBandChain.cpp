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

using InstructionSet = StereoBandChain::InstructionSet;

const InstructionSet bestSet = ardixPluginSuite::simd::bestInstructionSet();
std::atomic<InstructionSet> selectedSet{bestSet};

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
    int samplesDone = 0;  // of this block, counted at the band's first section
    int nextUpdate = 0;   // the sample before which the band's coefficients change
    bool settled = false; // no update step of the block would change the band: none runs
    // For the left channel of a band: both channels' filters were left exactly alike by the last
    // update step. Nothing else touches them within the block, so that holds until the next one.
    bool standingAlike = false;
};
} // namespace

// Moves coefficients and history between the filters and the pipeline's lanes.
struct StereoBandChainAccess
{
    static bool beginBlock(CFilter& filter) { return filter.beginBlock(); }
    static int samplesUntilUpdate(const CFilter& filter) { return filter.samplesUntilUpdate(); }
    static void advance(CFilter& filter, int count) { filter.advance(count); }
    static bool isSettled(const CFilter& filter) { return filter.isSettled(); }

    // Both channels' filters of a band past count samples, which end on both one's update step.
    // Answers whether they stand alike afterwards; standingAlike: known to before.
    static bool advanceTwins(CFilter& left, CFilter& right, int count, bool standingAlike)
    {
        if (count != left.samplesUntilUpdate() || count != right.samplesUntilUpdate())
        {
            left.advance(count);
            right.advance(count);
            return false;
        }
        const bool alike = left.updateStepWithTwin(right, standingAlike);
        left.updateCounter = 0;
        right.updateCounter = 0;
        return alike;
    }
    static void skipUpdates(CFilter& filter, int count) { filter.skipUpdates(count); }
    static void finishBlock(CFilter& filter) { filter.clearUnusableHistory(); }
    static std::int16_t layoutOf(const CFilter& filter) { return filter.layout; }

    // The coefficients of one part of the filter as they are now, for the given lanes of `group`.
    static pipeline::CoefficientChange coefficientsOf(const CFilter* filter, int part, int step, int group,
                                                      int lanes)
    {
        if (filter == nullptr)
            return {step, group, lanes, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        const int first = part == 0 ? 0 : 3; // b0 b1 b2 | a1 a2, or b3 b4 b5 | a4 a5
        const bool mixes = part == 1 && filter->layout == CFilter::kLayoutTwoBiquadsMixed;
        return {step,
                group,
                lanes,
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
        for (int lane = 0; lane < pipeline::kLanes; ++lane)
            if ((change.lanes >> lane) & 1)
            {
                group.b0[lane] = change.b0;
                group.b1[lane] = change.b1;
                group.b2[lane] = change.b2;
                group.a1[lane] = change.a1;
                group.a2[lane] = change.a2;
                group.k[lane] = change.k;
            }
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

// Puts the changes in order of their steps (changes of one step touch different lanes, so their order
// among themselves does not matter) and answers how many fall before endStep. A window holds a
// handful of them, each band's in order.
int sortByStep(pipeline::CoefficientChange* changes, int numChanges, int endStep)
{
    for (int i = 1; i < numChanges; ++i)
    {
        if (changes[i - 1].step <= changes[i].step)
            continue;
        const pipeline::CoefficientChange moving = changes[i];
        int j = i;
        for (; j > 0 && changes[j - 1].step > moving.step; --j)
            changes[j] = changes[j - 1];
        changes[j] = moving;
    }
    int due = 0;
    while (due < numChanges && changes[due].step < endStep)
        ++due;
    return due;
}

// Runs the pipeline over the block. A band's update step falls after the same samples as in its own
// process, and each of its sections takes the new coefficients from the sample after it, one step
// later per section. The update steps are taken up to a window ahead, and their coefficients handed
// to the kernel as changes at the steps where they apply. Bands that are settled skip their update
// steps altogether, so a chain at rest runs the whole block in one go.
void runPipeline(PipelinePlan& plan, pipeline::Kernel kernel, StereoBandChain::Workspace& workspace,
                 double* left, double* right, int numSamples)
{
    using Workspace = StereoBandChain::Workspace;
    Pipeline& p = workspace.pipeline;
    p.numGroups = plan.numSections / 2;
    p.mixGroup = plan.mixGroup;
    for (int j = 0; j < plan.numSections; ++j)
        for (int c = 0; c < 2; ++c)
        {
            const auto& section = plan.sections[j];
            const int lane = (j % 2) * 2 + c;
            Access::loadCoefficients(
                p, Access::coefficientsOf(section.filters[c], section.part, 0, j / 2, 1 << lane));
            Access::loadHistory(p, j, c, section.filters[c], section.part);
        }
    for (int i = 0; i < plan.numBandChannels; ++i)
    {
        auto& band = plan.bandChannels[i];
        band.settled = Access::isSettled(*band.filter);
        band.nextUpdate = band.settled ? numSamples : Access::samplesUntilUpdate(*band.filter);
    }

    pipeline::CoefficientChange* const changes = workspace.changes;
    int numChanges = 0;
    const int endStep = numSamples + plan.numSections - 1;
    int step = 0;
    for (int windowStart = 0; windowStart < numSamples; windowStart += Workspace::kWindow)
    {
        const int windowEnd = std::min(numSamples, windowStart + Workspace::kWindow);
        // The new coefficients of a band's sections for its channel's lanes, or for both channels' when
        // the two stand alike; then on to its next update step.
        const auto schedule = [&](BandChannel& band, bool bothChannels)
        {
            for (int j = band.firstSection; j < band.firstSection + band.numSections; ++j)
            {
                const int firstLane = (j % 2) * 2;
                const int lanes = bothChannels ? 3 << firstLane : 1 << (firstLane + band.channel);
                changes[numChanges++] = Access::coefficientsOf(band.filter, plan.sections[j].part,
                                                               band.nextUpdate + j, j / 2, lanes);
            }
        };
        const auto moveOn = [](BandChannel& band)
        {
            band.samplesDone = band.nextUpdate;
            band.nextUpdate += Access::samplesUntilUpdate(*band.filter);
        };
        // The channels of a band come in pairs, and their update steps usually fall together. Each
        // band's steps of the window are taken in one go; the bands are independent of each other,
        // and their changes are put in order of steps below.
        for (int i = 0; i < plan.numBandChannels; i += 2)
        {
            auto& leftBand = plan.bandChannels[i];
            auto& rightBand = plan.bandChannels[i + 1];
            while (std::min(leftBand.nextUpdate, rightBand.nextUpdate) < windowEnd)
            {
                if (leftBand.nextUpdate == rightBand.nextUpdate &&
                    leftBand.samplesDone == rightBand.samplesDone)
                {
                    leftBand.standingAlike = Access::advanceTwins(*leftBand.filter, *rightBand.filter,
                                                                  leftBand.nextUpdate - leftBand.samplesDone,
                                                                  leftBand.standingAlike);
                    schedule(leftBand, leftBand.standingAlike);
                    if (!leftBand.standingAlike)
                        schedule(rightBand, false);
                    moveOn(leftBand);
                    moveOn(rightBand);
                }
                else
                {
                    auto& band = leftBand.nextUpdate <= rightBand.nextUpdate ? leftBand : rightBand;
                    Access::advance(*band.filter, band.nextUpdate - band.samplesDone); // runs the update step
                    schedule(band, false);
                    moveOn(band);
                    leftBand.standingAlike = false;
                }
            }
        }
        // Without changes the kernel need not stop: the next window runs on in the same call.
        if (numChanges == 0 && windowEnd < numSamples)
            continue;

        // Every change before the window's end is known now; the last window runs the pipeline dry.
        const int stepsEnd = windowEnd < numSamples ? windowEnd : endStep;
        const int due = sortByStep(changes, numChanges, stepsEnd);
        kernel(p, left, right, numSamples, step, stepsEnd, changes, due);
        std::copy(changes + due, changes + numChanges, changes);
        numChanges -= due;
        step = stepsEnd;
    }

    for (int i = 0; i < plan.numBandChannels; ++i)
    {
        auto& band = plan.bandChannels[i];
        if (band.settled)
            Access::skipUpdates(*band.filter, numSamples);
        else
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
    Workspace workspace;
    return process(bands, left, right, numSamples, workspace);
}

bool StereoBandChain::process(CFilter* const (&bands)[kNumBands][2], double* left, double* right,
                              int numSamples, Workspace& workspace)
{
    PipelinePlan plan;
    if (!plan.build(bands))
        return false;
    if (plan.numSections == 0)
        return true; // every band bypassed

    const int numGroups = plan.numSections / 2;
    pipeline::Kernel kernel = nullptr;
    switch (instructionSet())
    {
    case InstructionSet::avx512Vl:
        kernel = pipeline::avx512VlKernel(numGroups, plan.mixGroup);
        break;
    case InstructionSet::avx2Fma:
        kernel = pipeline::avx2FmaKernel(numGroups, plan.mixGroup);
        break;
    case InstructionSet::sse2:
        kernel = pipeline::sse2Kernel(numGroups, plan.mixGroup);
        break;
    }
    if (kernel == nullptr)
        return false;
    runPipeline(plan, kernel, workspace, left, right, numSamples);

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
    return ardixPluginSuite::simd::nameOf(instructionSet());
}

bool StereoBandChain::useInstructionSet(InstructionSet set)
{
    if (!ardixPluginSuite::simd::runsOn(set, bestSet))
        return false;
    selectedSet.store(set, std::memory_order_relaxed);
    return true;
}
} // namespace tolvan
