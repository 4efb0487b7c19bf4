#pragma once

#include <array>
#include <complex>
#include <functional>
#include <vector>

// Design of the EQ coefficient tables: the analogue responses the bands follow and the digital
// sections fitted to them. Shared by the table generator and the table tests.
//
// Bells and high shelves: poles by impulse invariance of the analogue poles, numerator by a weighted
// least-squares fit of the squared magnitude (relative error, Lawson reweighting towards minimax)
// over 20 Hz .. min(20 kHz, 95 % of half the rate), factored to minimum phase with b0 > 0. Entries
// that still miss by more than a small margin get their poles refined by a minimax search.
// Low shelf: the analogue shapes behind the given 160 Hz rows, scaled per position to the half-way
// frequencies (the 16 dB shapes of the lowest positions also reshaped for their 20 Hz levels),
// blended in log frequency between 2 and 16 dB and digitised by the bilinear transform; the cut
// block is the exact algebraic inverse of the boost block.
namespace eqTables
{

using Complex = std::complex<double>;
using Magnitude = std::function<double(double hz)>;

// b0, b1, b2, a1, a2 of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Table order of the low shelf: b0, b1, b2, a1, a2, b3, b4, b5, a4, a5.
using LowShelfSections = std::array<double, 10>;
// Table order of the pass filters: b0, b1, b2, a1, a2, b3, b4, a4.
using PassSections = std::array<double, 8>;

// ---- analogue targets ----
struct BellShape
{
    double qz, qp;
};
BellShape bellShape(int qIndex, int gainIndex);
double bellMagnitude(double hz, double centreHz, BellShape shape);

struct HighShelfShape
{
    double rz, qz, rp, qp;
};
HighShelfShape highShelfShape(int gainIndex);
double highShelfCorner(int frequencyIndex);
double highShelfMagnitude(double hz, double cornerHz, HighShelfShape shape);

// Low shelf, added part T(s) = (1 + s/wz) / (s^2/w1^2 + s/(w1 Q1) + 1) * 1 / (s^2/w2^2 + s/(w2 Q2) + 1);
// the band is 1 + k T with k = 10^(g/20) - 1.
struct LowShelfAnalogue
{
    double zeroHz, pole1Hz, q1, pole2Hz, q2;
};
double lowShelfAnalogueMagnitude(double hz, double k, const LowShelfAnalogue& shape);
// The 48 boost shapes (frequency fastest), scaled per position to the half-way frequencies.
const std::vector<LowShelfAnalogue>& lowShelfAnalogues();
// Half-way (in dB) frequencies at 44100 Hz that the boost shapes are scaled to.
double lowShelfHalfWayHz(int frequencyIndex, bool atTopGain);

// ---- digital responses ----
double upperCheckFrequency(double sampleRate);
std::vector<double> logGrid(double lowHz, double highHz, int points);
double biquadMagnitude(const Biquad& section, double hz, double sampleRate);
double passMagnitude(const PassSections& c, double hz, double sampleRate);
Complex lowShelfAddedPart(const double* c, double hz, double sampleRate);
double lowShelfMagnitude(const double* c, double k, double hz, double sampleRate);
double worstErrorDb(const std::function<double(double)>& digital, const Magnitude& target,
                    const std::vector<double>& grid, double* worstHz = nullptr);
double largestZeroRadius(const Biquad& section);
double largestPoleRadius(double a1, double a2);

// ---- designs ----
PassSections highpassSections(double hz, double sampleRate);
PassSections lowpassSections(double hz, double sampleRate);

// Poles of s^2 + (w0/qp) s + w0^2 mapped by z = exp(sT).
void impulseInvariantPoles(double poleHz, double qp, double sampleRate, double* a1, double* a2);
// Numerator for the given poles by a weighted least-squares fit of the squared magnitude with minimax
// reweighting, factored to minimum phase with b0 > 0. Returns the worst error in dB on the grid.
double fitNumerator(double a1, double a2, const Magnitude& target, const std::vector<double>& grid,
                    double sampleRate, int iterations, Biquad* result);
// Minimax search over the poles (inside the stability triangle), refitting the numerator each time.
double refinePoles(const Magnitude& target, const std::vector<double>& grid, double sampleRate,
                   Biquad* section);

LowShelfSections lowShelfBilinear(const LowShelfAnalogue& shape, double sampleRate);
// The cut sections whose response 1 + kc Tc is the exact inverse of 1 + kb T, with kc = 1/(1+kb) - 1.
LowShelfSections lowShelfCut(const LowShelfSections& boost, double boostGainDb);

// ---- rows that the tables carry as given (44100 Hz) ----
inline constexpr double kTellingRate = 44100.0;
inline constexpr double kHighpass20Hz[8] = {0.9985752443, -1.997150489, 0.9985752443,  -1.997146435,
                                            0.9971545427, 0.9985752443, -0.9985772685, -0.997154537};
inline constexpr double kLowpass18kHz[8] = {0.5946446449, 1.18928929,   0.5946446449, 1.084528216,
                                            0.294050363,  0.7711320541, 0.7711320541, 0.5422641082};
// Bells at 1200 Hz: 0 dB Q 1, 16 dB Q 1, 16 dB Q 4.
inline constexpr double kBell1200Flat[5] = {1, -1.648221703, 0.6726082964, -1.648221703, 0.6726082964};
inline constexpr double kBell1200Q1[5] = {1.372614544, -1.919949892, 0.5743309776, -1.825318283,
                                          0.8523175982};
inline constexpr double kBell1200Q4[5] = {1.169141909, -1.937417375, 0.7966209846, -1.916101404, 0.944448676};
// High shelf at 10 kHz: 0 dB and 16 dB.
inline constexpr double kHighShelf10kFlat[5] = {1, -1.719268283, 0.7400245895, -1.719268283, 0.7400245895};
inline constexpr double kHighShelf10k16[5] = {5.212949685, -9.310570238, 4.213610769, -1.089894154,
                                              0.2058547793};
// Low shelf at 160 Hz: +2 dB, +16 dB (boost block) and -16 dB (cut block).
inline constexpr double kLowShelf160Boost2[10] = {
    0.06235226462, 0.000959323103, -0.06141906688, -1.878173407, 0.8800659281,
    0.03960569205, 0.07920302334,  0.03959733306,  -1.192744683, 0.3511507316};
inline constexpr double kLowShelf160Boost16[10] = {
    0.01639622438, 0.0002502362839, -0.01614883195, -1.96465445,   0.9651520787,
    0.1167924113,  0.2335746165,    0.1167822062,   -0.5678933879, 0.0350426218};
inline constexpr double kLowShelf160Cut16[10] = {0.5113837931,  0.007804649233, -0.5036678412, -1.027079722,
                                                 0.04260032302, 0.02338934642,  0.04677664893, 0.0233873027,
                                                 -1.459694142,  0.5532474405};

// The analogue shape behind a boost row, through the inverse bilinear transform.
LowShelfAnalogue analogueOfLowShelfRow(const double* row, double sampleRate);

// ---- table layout ----
inline constexpr int kFitPoints = 320;
inline constexpr int kCheckPoints = 1200;

} // namespace eqTables
