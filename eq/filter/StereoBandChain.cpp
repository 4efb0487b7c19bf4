#include "StereoBandChain.h"

#include "BandPipeline.h"

#include <algorithm>
#include <iterator>

namespace tolvan
{
namespace
{
using lowShelfSteps::kRowLength;
using pipeline::Pipeline;

using InstructionSet = StereoBandChain::InstructionSet;

ardixPluginSuite::simd::Selection codePath;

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
    int interval = 0;     // samples from one update step to the next
    bool mixing = false;  // the low shelf, whose changes come in a list of their own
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

    // The samples from one update step of the filter to the next.
    static int stepInterval(const CFilter& filter) { return filter.updatePeriod + 1; }

    // The filter's next count update steps (at most lowShelfSteps::kMaxSteps), towards its targets as
    // they are now: the working coefficients after each land in batch.glided.
    static void runUpdateSteps(CFilter& filter, const CFilter::ControlTargets& goals, int count,
                               lowShelfSteps::Batch& batch, lowShelfSteps::Kernel kernel)
    {
        if (filter.beginUpdateSteps(goals, count, batch))
        {
            kernel(batch);
            filter.finishUpdateSteps(batch);
        }
        else
        {
            filter.updateStepsOneByOne(goals, count, batch.glided);
        }
        filter.updateCounter = 0;
    }

    // The same for both channels' filters of a band, whose update steps fall together. Answers whether
    // they stand alike afterwards: then the right channel took the left's results, and batches[1] is
    // left alone. standingAlike: known to before.
    static bool runTwinUpdateSteps(CFilter& left, CFilter& right, int count, bool standingAlike,
                                   lowShelfSteps::Batch (&batches)[2], lowShelfSteps::Kernel kernel)
    {
        const CFilter::ControlTargets goals = left.readTargets();
        const CFilter::ControlTargets twinGoals = right.readTargets();
        const bool alike = left.computesLike(right, goals, twinGoals, standingAlike);
        runUpdateSteps(left, goals, count, batches[0], kernel);
        if (alike)
        {
            left.copyStepResultsTo(right);
            right.updateCounter = 0;
        }
        else
        {
            runUpdateSteps(right, twinGoals, count, batches[1], kernel);
        }
        return alike;
    }
    static CFilter::ControlTargets readTargets(const CFilter& filter) { return filter.readTargets(); }
    static void skipUpdates(CFilter& filter, int count) { filter.skipUpdates(count); }
    static void finishBlock(CFilter& filter) { filter.clearUnusableHistory(); }
    static std::int16_t layoutOf(const CFilter& filter) { return filter.layout; }

    // Sets the coefficients of one part of the filter as they are now (a pass-through section without
    // one) in the given lanes of `group`.
    static void loadCoefficients(Pipeline& p, const CFilter* filter, int part, int group, int lanes)
    {
        static constexpr double passThrough[kRowLength] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0,
                                                           1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        double row[kRowLength];
        if (filter != nullptr)
            filter->copyWorkingCoefficients(row);
        else
            std::copy(std::begin(passThrough), std::end(passThrough), row);
        const double* values = row + (part == 0 ? 0 : lowShelfSteps::kSecondSection);
        auto& into = p.groups[group];
        for (int lane = 0; lane < pipeline::kLanes; ++lane)
            if ((lanes >> lane) & 1)
            {
                into.b0[lane] = values[0];
                into.b1[lane] = values[1];
                into.b2[lane] = values[2];
                into.a1[lane] = values[3];
                into.a2[lane] = values[4];
                into.k[lane] = values[5];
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
                bandChannels[numBandChannels++] = {
                    bands[k][c], c, numSections, parts, Access::stepInterval(*bands[k][c]), mixed};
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
// among themselves does not matter). A window holds a handful of them, each band's in order.
void sortByStep(pipeline::CoefficientChange* changes, int numChanges)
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
}

// How many of the changes, in order of their steps, fall before endStep.
int countBefore(const pipeline::CoefficientChange* changes, int numChanges, int endStep)
{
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
void runPipeline(PipelinePlan& plan, pipeline::Kernel kernel, lowShelfSteps::Kernel shelfKernel,
                 StereoBandChain::Workspace& workspace, double* left, double* right, int numSamples)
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
            Access::loadCoefficients(p, section.filters[c], section.part, j / 2, 1 << lane);
            Access::loadHistory(p, j, c, section.filters[c], section.part);
        }
    for (int i = 0; i < plan.numBandChannels; ++i)
    {
        auto& band = plan.bandChannels[i];
        band.settled = Access::isSettled(*band.filter);
        band.nextUpdate = band.settled ? numSamples : Access::samplesUntilUpdate(*band.filter);
    }

    pipeline::CoefficientChange* const changes = workspace.changes;
    pipeline::CoefficientChange* const mixChanges = workspace.mixChanges;
    int numChanges = 0;
    int numMixChanges = 0;
    const int endStep = numSamples + plan.numSections - 1;
    int step = 0;
    int window = 0;
    for (int windowStart = 0; windowStart < numSamples; windowStart += Workspace::kWindow)
    {
        const int windowEnd = std::min(numSamples, windowStart + Workspace::kWindow);
        // The rows of this window's update steps, apart from those of the window before, whose last
        // changes the kernel may not have reached yet.
        auto* rows = workspace.rows[window % 2];
        int numRows = 0;
        // The new coefficients of the sections of a band after each of count update steps, from the
        // rows of working coefficients, for the lanes of the channel (right: null) or of both channels
        // (right: the same as left, when the two stand alike); the changes of a step together.
        const auto schedule = [&](const BandChannel& band, int count, const double(*leftRows)[kRowLength],
                                  const double(*rightRows)[kRowLength], pipeline::CoefficientChange* to,
                                  int& numTo)
        {
            // Each section takes its coefficients one step after the one before it.
            constexpr int kMaxPerStep = 2;
            int group[kMaxPerStep], leftLanes[kMaxPerStep], offset[kMaxPerStep];
            for (int i = 0; i < band.numSections; ++i)
            {
                const int j = band.firstSection + i;
                const int firstLane = (j % 2) * 2;
                group[i] = j / 2;
                leftLanes[i] = leftRows == rightRows ? 3 << firstLane : 1 << (firstLane + band.channel);
                offset[i] = plan.sections[j].part == 0 ? 0 : lowShelfSteps::kSecondSection;
            }
            for (int n = 0, at = band.nextUpdate + band.firstSection; n < count; ++n, at += band.interval)
                for (int i = 0; i < band.numSections; ++i)
                {
                    to[numTo++] = {at + i, group[i], leftLanes[i], leftRows[n] + offset[i]};
                    if (rightRows != nullptr && rightRows != leftRows)
                        to[numTo++] = {at + i, group[i], leftLanes[i] << 1, rightRows[n] + offset[i]};
                }
        };
        // The same for the mixing band, both of whose sections one change sets (see BandPipeline.h).
        const auto scheduleMixing = [&](const BandChannel& band, int count,
                                        const double(*leftRows)[kRowLength],
                                        const double(*rightRows)[kRowLength])
        {
            for (int n = 0, at = band.nextUpdate + band.firstSection; n < count; ++n, at += band.interval)
            {
                mixChanges[numMixChanges++] = {at, 0, leftRows == rightRows ? 3 : 1, leftRows[n]};
                if (rightRows != leftRows)
                    mixChanges[numMixChanges++] = {at, 0, 2, rightRows[n]};
            }
        };
        const auto moveOn = [](BandChannel& band, int count)
        {
            band.samplesDone = band.nextUpdate + (count - 1) * band.interval;
            band.nextUpdate = band.samplesDone + band.interval;
        };
        // How many of the band's update steps fall before the window's end (a handful at most).
        const auto stepsDue = [windowEnd](const BandChannel& band)
        {
            int count = 0;
            for (int at = band.nextUpdate; at < windowEnd && count < lowShelfSteps::kMaxSteps;
                 at += band.interval)
                ++count;
            return count;
        };
        // The channels of a band come in pairs, and their update steps usually fall together. Each
        // band's steps of the window are taken in one go; the bands are independent of each other.
        // Their changes are put in order of steps below; the low shelf's, when its channels step
        // together, come in order already.
        auto& batches = workspace.batches;
        for (int i = 0; i < plan.numBandChannels; i += 2)
        {
            auto& leftBand = plan.bandChannels[i];
            auto& rightBand = plan.bandChannels[i + 1];
            while (std::min(leftBand.nextUpdate, rightBand.nextUpdate) < windowEnd)
            {
                const int leftCount = stepsDue(leftBand);
                const int rightCount = stepsDue(rightBand);
                batches[0].glided = rows + numRows;
                numRows += leftCount;
                batches[1].glided = rows + numRows;
                if (leftBand.nextUpdate == rightBand.nextUpdate &&
                    leftBand.samplesDone == rightBand.samplesDone && leftCount == rightCount)
                {
                    leftBand.standingAlike =
                        Access::runTwinUpdateSteps(*leftBand.filter, *rightBand.filter, leftCount,
                                                   leftBand.standingAlike, batches, shelfKernel);
                    const double(*rightRows)[kRowLength] = batches[0].glided;
                    if (!leftBand.standingAlike)
                    {
                        rightRows = batches[1].glided;
                        numRows += rightCount;
                    }
                    if (leftBand.mixing)
                        scheduleMixing(leftBand, leftCount, batches[0].glided, rightRows);
                    else
                        schedule(leftBand, leftCount, batches[0].glided, rightRows, changes, numChanges);
                    moveOn(leftBand, leftCount);
                    moveOn(rightBand, rightCount);
                }
                else
                {
                    numRows += rightCount;
                    for (int c = 0; c < 2; ++c)
                    {
                        auto& band = c == 0 ? leftBand : rightBand;
                        const int count = c == 0 ? leftCount : rightCount;
                        if (count == 0)
                            continue;
                        Access::runUpdateSteps(*band.filter, Access::readTargets(*band.filter), count,
                                               batches[c], shelfKernel);
                        schedule(band, count, batches[c].glided, nullptr, changes, numChanges);
                        moveOn(band, count);
                    }
                    leftBand.standingAlike = false;
                }
            }
        }
        // Without changes the kernel need not stop: the next window runs on in the same call.
        if (numChanges == 0 && numMixChanges == 0 && windowEnd < numSamples)
            continue;

        // Every change before the window's end is known now; the last window runs the pipeline dry.
        const int stepsEnd = windowEnd < numSamples ? windowEnd : endStep;
        sortByStep(changes, numChanges);
        const int due = countBefore(changes, numChanges, stepsEnd);
        const int mixDue = countBefore(mixChanges, numMixChanges, stepsEnd);
        kernel(p, left, right, numSamples, step, stepsEnd, {changes, due}, {mixChanges, mixDue});
        // The rest apply in the next window.
        std::copy(changes + due, changes + numChanges, changes);
        numChanges -= due;
        std::copy(mixChanges + mixDue, mixChanges + numMixChanges, mixChanges);
        numMixChanges -= mixDue;
        step = stepsEnd;
        ++window;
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
    lowShelfSteps::Kernel shelfKernel = nullptr;
    switch (instructionSet())
    {
    case InstructionSet::avx512Vl:
        kernel = pipeline::avx512VlKernel(numGroups, plan.mixGroup);
        shelfKernel = lowShelfSteps::avx512VlKernel();
        break;
    case InstructionSet::avx2Fma:
        kernel = pipeline::avx2FmaKernel(numGroups, plan.mixGroup);
        shelfKernel = lowShelfSteps::avx2FmaKernel();
        break;
    case InstructionSet::sse2:
        kernel = pipeline::sse2Kernel(numGroups, plan.mixGroup);
        shelfKernel = lowShelfSteps::sse2Kernel();
        break;
    }
    if (kernel == nullptr || shelfKernel == nullptr)
        return false;
    runPipeline(plan, kernel, shelfKernel, workspace, left, right, numSamples);

    for (int i = 0; i < plan.numBandChannels; ++i)
        Access::finishBlock(*plan.bandChannels[i].filter);
    return true;
}

StereoBandChain::InstructionSet StereoBandChain::instructionSet()
{
    return codePath.current();
}

const char* StereoBandChain::instructionSetName()
{
    return codePath.currentName();
}

bool StereoBandChain::useInstructionSet(InstructionSet set)
{
    return codePath.use(set);
}
} // namespace tolvan
