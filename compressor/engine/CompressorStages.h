#pragma once

// The compressor's per-sample steps over a run of samples that crosses no meter tick, compiled once
// per instruction set (VectorMathSse2.cpp, VectorMathAvx2.cpp with AVX2 and FMA, VectorMathAvx512.cpp
// with 512-bit AVX-512), so that every loop of the run gets the processor's widest vectors and the
// logarithms and powers inline. Plain data only: nothing here may be shared between those builds.
namespace corvane::stages
{
// A gain slewing towards its target snaps onto it within this distance (dB); the blend within its own.
constexpr double kGainSnapDb = 0.1;
constexpr double kBlendSnap = 0.001;
// Scaled detector levels up to this one give a positive curve value, that is no reduction, so the
// logarithm can be skipped there without changing any result (the curve crosses 0 at 1.17582e-3).
constexpr double kNoReductionLevel = 1.1758e-3;

// What the run reads and never changes.
struct Settings
{
    double slope;
    double attackCoefficient;
    double attackFeedback;
    double releasePole;
    double autoReleaseCoefficient;
    double fastReleasePole;
    double ratioLevelScale;
    double thresholdScale;
    double dbStep;    // the gains' slew per sample, dB
    double blendStep; // the blend's slew per sample
    double inputGainTarget;
    double makeUpGainTarget;
    double blendTarget;
    bool outputMetering;
};

// What the run carries on from one sample to the next.
struct State
{
    double inputGainDb;
    double makeUpGainDb;
    double blend;
    double fastReleaseState;
    double slowReleaseState;
    double releaseState;
    double attackState;
    double gainMin;
    double peakSinceTick;
};

// Audio thread. Processes left and right in place; key, when not null, replaces the detector level.
using Run = void (*)(const Settings& settings, State& state, double* left, double* right, const double* key,
                     int numSamples);

struct Functions
{
    Run autoRelease;
    Run fixedRelease;
};

extern const Functions sse2;
extern const Functions avx2Fma;
extern const Functions avx512Vl;
} // namespace corvane::stages
