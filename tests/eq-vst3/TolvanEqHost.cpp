/*
 * Helpers for tests that drive the built EQ through the headless host. A table holds the 13
 * parameters in host order, each with a default and breakpoints that map normalised to real values
 * piecewise-linearly. normalisedOf inverts that mapping, and applySettings uses it to push every
 * parameter through the plug-in's setParameter the way a host would. impulseResponse prepares the
 * plug-in and pushes a unit impulse through processInBlocks, and responseAt then evaluates that
 * response at a single frequency. noise and sine build repeatable input signals.
 */
#include "TolvanEqHost.h"

#include <cmath>
#include <random>

namespace eqvst3
{
juce::String vst3IdOf(const juce::String& parameterId)
{
    // Masks the string hash to its low 31 bits so the result is never negative, then formats it as
    // a decimal string.
    return juce::String(static_cast<int>(static_cast<uint32_t>(parameterId.hashCode()) & 0x7fffffffu));
}

std::unique_ptr<HostedPlugin> loadTolvanEq(juce::String& error)
{
    return HostedPlugin::load(juce::File(TOLVAN_EQ_BUNDLE), error);
}

const std::vector<ParameterFacts>& parameterFacts()
{
    // Built once on first use and shared by every caller. Each breakpoint pairs an ascending
    // normalised position with the real value there, and the mapping is linear between neighbours,
    // so the two-point entries (gains, Q) are plain linear ranges.
    static const std::vector<ParameterFacts> facts = {
        {"hiPassFreq", "HiPassFreq", 20, {{0, 20}, {0.168478, 36}, {0.543478, 105}, {1, 330}}},
        {"lowShelfFreq", "LowShelfFreq", 120, {{0, 33}, {0.244565, 66}, {0.744565, 130}, {1, 270}}},
        {"lowShelfGain", "LowShelfGain", 0, {{0, -16}, {1, 16}}},
        {"lowMidFreq",
         "LowMidFreq",
         600,
         {{0, 40}, {0.195652, 80}, {0.402174, 150}, {0.581522, 300}, {0.798913, 600}, {1, 1200}}},
        {"lowMidGain", "LowMidGain", 0, {{0, -16}, {1, 16}}},
        {"lowMidQ", "LowMidQ", 2.333, {{0, 0.667}, {1, 4}}},
        {"hiMidFreq",
         "HiMidFreq",
         5000,
         {{0, 600}, {0.195652, 1200}, {0.402174, 2500}, {0.581522, 5000}, {0.798913, 10000}, {1, 18000}}},
        {"hiMidGain", "HiMidGain", 0, {{0, -16}, {1, 16}}},
        {"hiMidQ", "HiMidQ", 2.333, {{0, 0.667}, {1, 4}}},
        {"hiShelfFreq", "HiShelfFreq", 10000, {{0, 3300}, {0.246217, 5000}, {0.746217, 10000}, {1, 15000}}},
        {"hiShelfGain", "HiShelfGain", 0, {{0, -16}, {1, 16}}},
        {"lowPassFreq", "LowPassFreq", 22000, {{0, 3900}, {0.429348, 8200}, {0.809783, 16000}, {1, 22000}}},
        {"gain", "Gain", 0, {{0, -18}, {1, 18}}},
    };
    return facts;
}

double normalisedOf(const char* id, double realValue)
{
    for (const auto& facts : parameterFacts())
    {
        if (juce::String(facts.id) != id)
            continue;
        const auto& points = facts.breakpoints;
        // Finds the first segment whose upper real value reaches realValue. For hiPassFreq at 56
        // Hz, 56 > 36 skips segment 1 and 56 <= 105 picks segment 2, giving 0.168478 + (56 - 36) /
        // 69 * 0.375 ≈ 0.2772.
        for (size_t i = 1; i < points.size(); ++i)
            if (realValue <= points[i].second || i + 1 == points.size())
            {
                const auto [n0, r0] = points[i - 1];
                const auto [n1, r1] = points[i];
                // Values below the first point extrapolate the first segment, and values above the
                // last extrapolate the last segment; the clamp then pins them to 0 or 1.
                return juce::jlimit(0.0, 1.0, n0 + (realValue - r0) / (r1 - r0) * (n1 - n0));
            }
    }
    // Reached only for an id not in the table; release builds then get 0.
    jassertfalse;
    return 0.0;
}

void applySettings(HostedPlugin& plugin, const Settings& settings)
{
    for (const auto& facts : parameterFacts())
    {
        // Unlisted parameters go back to their default, so a call fully determines the plug-in
        // state. When an id appears more than once, the last entry wins, and ids not in the table
        // are ignored.
        auto value = facts.defaultValue;
        for (const auto& [id, setting] : settings)
            if (juce::String(id) == facts.id)
                value = setting;
        plugin.setParameter(vst3IdOf(facts.id), static_cast<float>(normalisedOf(facts.id, value)));
    }
}

double tableRateOf(double sampleRate)
{
    // Truncation lets a rate such as 48000.4 still match the 48000 column; any other rate, such as
    // 32000, falls back to 44100.
    const auto truncated = static_cast<int>(sampleRate);
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        if (truncated == static_cast<int>(rate))
            return rate;
    return 44100.0;
}

std::vector<double> impulseResponse(HostedPlugin& plugin, double sampleRate, int length, int blockSize)
{
    // A failed prepare yields an empty response, which responseAt turns into zero.
    if (!plugin.prepare(sampleRate, blockSize, 1, true))
        return {};
    juce::AudioBuffer<double> impulse(1, length);
    impulse.clear();
    impulse.setSample(0, 0, 1.0);
    const auto output = processInBlocks(plugin, impulse);
    // The impulse buffer has exactly `length` samples, so the response is cut off after that many.
    return {output.getReadPointer(0), output.getReadPointer(0) + length};
}

std::complex<double> responseAt(const std::vector<double>& impulseResponse, double hz, double sampleRate)
{
    // The phasor is recomputed every few thousand samples so that its rounding never builds up.
    const double omega = -juce::MathConstants<double>::twoPi * hz / sampleRate;
    // Sums h[n]·e^(−iωn), the response at one frequency. Each step multiplies the phasor by
    // e^(−iω).
    const std::complex<double> step = std::polar(1.0, omega);
    std::complex<double> sum, phasor;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
    {
        // A default-constructed complex is zero, so the reset at n == 0 is also what gives the
        // phasor its starting value of 1.
        if (n % 4096 == 0)
            phasor = std::polar(1.0, omega * static_cast<double>(n));
        sum += impulseResponse[n] * phasor;
        phasor *= step;
    }
    return sum;
}

double decibels(double magnitude)
{
    // A magnitude of 0 gives minus infinity.
    return 20.0 * std::log10(magnitude);
}

juce::AudioBuffer<double> processInBlocks(HostedPlugin& plugin, const juce::AudioBuffer<double>& input)
{
    // The input is copied first, and each block then refers to a window of that copy, so the
    // plug-in processes the copy in place.
    juce::AudioBuffer<double> output(input);
    const auto blockSize = plugin.getBlockSize();
    // Needs a plug-in prepared with a positive block size, or start never advances. For 6000
    // samples at 512 this gives 11 full blocks and a last block of 368.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = std::min(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<double> block(output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        length);
        plugin.process(block);
    }
    return output;
}

juce::AudioBuffer<double> noise(int numChannels, int numSamples, double amplitude, int seed)
{
    // A fixed seed makes the buffer identical on every run. Channels draw from the generator in
    // turn, so the channels differ from one another.
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i, uniform(random));
    return buffer;
}

juce::AudioBuffer<double> sine(int numChannels, int numSamples, double hz, double sampleRate,
                               double amplitude)
{
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i,
                             amplitude * std::sin(juce::MathConstants<double>::twoPi * hz * i / sampleRate));
    return buffer;
}
} // namespace eqvst3
