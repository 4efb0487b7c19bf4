#pragma once

// The built Tolvan EQ loaded in the headless host, and what its tests need around it: the parameters'
// real values as a host sets them, impulse responses and the response at a frequency.
#include "HostedPlugin.h"

#include <complex>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace eqvst3
{
using ardix::testhost::HostedPlugin;

/** JUCE's VST3 wrapper derives a parameter's VST3 id from its string id. */
juce::String vst3IdOf(const juce::String& parameterId);

std::unique_ptr<HostedPlugin> loadTolvanEq(juce::String& error);

/** One of the EQ's 13 parameters as the host sees it: host order, real range through its breakpoints. */
struct ParameterFacts
{
    const char* id;
    const char* name;
    double defaultValue;
    std::vector<std::pair<double, double>> breakpoints; // normalised : real, ascending
};
const std::vector<ParameterFacts>& parameterFacts();

/** The normalised value that gives `realValue` on the parameter `id`. */
double normalisedOf(const char* id, double realValue);

using Settings = std::vector<std::pair<const char*, double>>;
/** Every parameter at its default, then the given real values, all set the way a host sets them. */
void applySettings(HostedPlugin& plugin, const Settings& settings);

/** The rate whose tables the bands use: one of the six columns, else 44100. */
double tableRateOf(double sampleRate);

/** Prepares one channel in double precision at `sampleRate` and returns the response to a unit impulse. */
std::vector<double> impulseResponse(HostedPlugin& plugin, double sampleRate, int length, int blockSize = 512);
std::complex<double> responseAt(const std::vector<double>& impulseResponse, double hz, double sampleRate);
double decibels(double magnitude);

/** A signal of `numSamples` in blocks of the prepared size through the prepared plug-in (double precision).
 */
juce::AudioBuffer<double> processInBlocks(HostedPlugin& plugin, const juce::AudioBuffer<double>& input);

juce::AudioBuffer<double> noise(int numChannels, int numSamples, double amplitude, int seed);
juce::AudioBuffer<double> sine(int numChannels, int numSamples, double hz, double sampleRate,
                               double amplitude);
} // namespace eqvst3
