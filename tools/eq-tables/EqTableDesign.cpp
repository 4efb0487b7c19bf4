/*
 * Designs and checks the equaliser's filter coefficients. Analogue prototypes give target
 * magnitudes for bells and high shelves from fixed shape tables, and for low shelves from two
 * template rows blended across gain and rescaled per frequency position by bisection on their
 * half-way frequency. fitNumerator fits a biquad numerator with the poles held fixed, refinePoles
 * searches the poles around that fit, and worstErrorDb measures any result over a frequency grid;
 * lowShelfBilinear, lowShelfCut and the pass builders produce digital sections in closed form. The
 * low-shelf shapes are computed once on first use and cached.
 */
#include "EqTableDesign.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eqTables
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// qz / qp of the bells by Q position (0.667, 1, 2, 4) and gain position (0 ... 16 dB).
constexpr double kBellQz[4][9] = {{0.3656, 0.3395, 0.3144, 0.2901, 0.266, 0.242, 0.2178, 0.1932, 0.168},
                                  {0.4346, 0.4032, 0.3732, 0.344, 0.3152, 0.2866, 0.2577, 0.2284, 0.1984},
                                  {0.5762, 0.5336, 0.4931, 0.4538, 0.4152, 0.3768, 0.3383, 0.2994, 0.2597},
                                  {1.031, 0.9498, 0.873, 0.7994, 0.7277, 0.6572, 0.5872, 0.517, 0.4463}};
// The first column of each row equals the matching kBellQz entry, so at gain index 0 the bell's
// numerator and denominator are the same and its magnitude is 1 at every frequency.
constexpr double kBellQp[4][9] = {{0.3656, 0.3934, 0.4239, 0.4584, 0.499, 0.5494, 0.6166, 0.7159, 0.8875},
                                  {0.4346, 0.4682, 0.5049, 0.5466, 0.5957, 0.657, 0.7391, 0.8609, 1.073},
                                  {0.5762, 0.6218, 0.672, 0.7292, 0.7969, 0.8819, 0.9967, 1.169, 1.475},
                                  {1.031, 1.12, 1.218, 1.332, 1.469, 1.644, 1.888, 2.269, 2.993}};

// Indexed by frequency position 0 to 5 through highShelfCorner.
constexpr double kHighShelfCorners[6] = {346.2, 510.0, 738.1, 1087.4, 1571.5, 2211.4};
constexpr HighShelfShape kHighShelfShapes[9] = {{1, 0.518, 1, 0.518},
                                                {0.9769, 0.5276, 1.031, 0.5094},
                                                {0.9621, 0.5401, 1.074, 0.5024},
                                                {0.9554, 0.5565, 1.136, 0.4966},
                                                {0.9545, 0.5769, 1.221, 0.4896},
                                                {0.9586, 0.6026, 1.345, 0.479},
                                                {0.9718, 0.6366, 1.548, 0.4611},
                                                {0.9922, 0.6813, 1.931, 0.4217},
                                                {1.02, 0.7419, 3.08, 0.3134}};

// Low shelf: the 160 Hz rows at 2 and 16 dB mapped back through the bilinear transform at 44100 Hz.
constexpr double kLowShelfTemplateHz = 160.0;
// The 160 Hz entry equals kLowShelfTemplateHz, which lowShelfAnalogues uses to keep that
// position's shapes unscaled.
constexpr double kLowShelfPositions[6] = {33, 56, 95, 160, 270, 460};
// Gain index 0 (2 dB) maps to blend t = 0 and index 7 (16 dB) to t = 1; 8 dB gives t = 6 / 14 ≈
// 0.43.
constexpr double kLowShelfGains[8] = {2, 4, 6, 8, 10, 12, 14, 16};
// Where each position's response reaches half of its gain in dB, at 2 and at 16 dB.
constexpr double kLowShelfHalfWayBottom[6] = {115, 232, 410, 678, 992, 1331};
constexpr double kLowShelfHalfWayTop[6] = {78, 167, 313, 553, 861, 1203};
// The half-way tables were measured at this rate, so every fit compares its own half-way frequency
// at this rate too.
constexpr double kHalfWayRate = 44100.0;
// How far the 16 dB shapes of the low positions rise above their gain at 20 Hz (the rise of the
// shape's bump); 0 leaves the position's shape as scaled. From 95 Hz up the level stays within
// 0.11 dB of the gain.
constexpr double kLowShelfTopExcessAt20Hz[6] = {1.15, 0.40, 0.08, 0, 0, 0};
// Frequency at which fitLowShelfQFactor measures how far a 16 dB shape rises above its gain.
constexpr double kLevelProbeHz = 20.0;

// Evaluates c0 + c1 z1 + c2 z1² by Horner's rule, with z1 standing for z^-1.
Complex quadratic(double c0, double c1, double c2, Complex z1)
{
    return c0 + z1 * (c1 + z1 * c2);
}

// Least squares for three unknowns by Householder QR with column scaling.
// Works in place on rows and rhs.
bool solveLeastSquares3(std::vector<std::array<double, 3>>& rows, std::vector<double>& rhs, double out[3])
{
    const size_t n = rows.size();
    // Each column is first scaled to unit length so the three unknowns are solved on a comparable
    // footing; an all-zero column keeps scale 1. The solution is multiplied back by the same
    // scales at the end.
    double scale[3];
    for (int j = 0; j < 3; ++j)
    {
        double s = 0;
        for (auto& r : rows)
            s += r[j] * r[j];
        scale[j] = s > 0 ? 1.0 / std::sqrt(s) : 1.0;
        for (auto& r : rows)
            r[j] *= scale[j];
    }
    for (int j = 0; j < 3; ++j)
    {
        double norm = 0;
        for (size_t i = j; i < n; ++i)
            norm += rows[i][j] * rows[i][j];
        norm = std::sqrt(norm);
        // A column that is zero from the diagonal down makes the system rank-deficient, so no
        // solution is returned.
        if (norm == 0)
            return false;
        // alpha takes the sign opposite to the diagonal entry so that v[j] -= alpha adds
        // magnitudes instead of cancelling them.
        const double alpha = rows[j][j] > 0 ? -norm : norm;
        // Scratch vector kept per thread and reused across calls; assign resizes and clears it for
        // each column.
        static thread_local std::vector<double> v;
        v.assign(n, 0.0);
        for (size_t i = j; i < n; ++i)
            v[i] = rows[i][j];
        v[j] -= alpha;
        double vv = 0;
        for (size_t i = j; i < n; ++i)
            vv += v[i] * v[i];
        if (vv == 0)
            continue;
        // Applies the reflection I - 2 v vᵀ / (vᵀ v) to the remaining columns and then to rhs, so
        // the top 3 × 3 block becomes upper triangular while the least-squares solution is
        // unchanged.
        for (int k = j; k < 3; ++k)
        {
            double d = 0;
            for (size_t i = j; i < n; ++i)
                d += v[i] * rows[i][k];
            d = 2 * d / vv;
            for (size_t i = j; i < n; ++i)
                rows[i][k] -= d * v[i];
        }
        double d = 0;
        for (size_t i = j; i < n; ++i)
            d += v[i] * rhs[i];
        d = 2 * d / vv;
        for (size_t i = j; i < n; ++i)
            rhs[i] -= d * v[i];
    }
    // Back substitution on the triangular top three rows, last unknown first.
    for (int j = 2; j >= 0; --j)
    {
        double s = rhs[j];
        for (int k = j + 1; k < 3; ++k)
            s -= rows[j][k] * out[k];
        if (rows[j][j] == 0)
            return false;
        out[j] = s / rows[j][j];
    }
    for (int j = 0; j < 3; ++j)
        out[j] *= scale[j];
    return true;
}

// Minimum-phase numerator from B0 = (b0+b1+b2)^2, B1 = (b0-b1+b2)^2, B2 = -4 b0 b2.
bool factorNumerator(double B0, double B1, double B2, Biquad* section)
{
    // Takes r0 = b0 + b1 + b2 and r1 = b0 - b1 + b2 as the positive roots, so b1 = (r0 - r1) / 2
    // and b0, b2 are the roots of x² - (b0 + b2) x - B2 / 4. The larger root is b0, keeping |b2| ≤
    // |b0|. Example: b = (1, 0.5, 0.25) gives B = (3.0625, 0.5625, -1); then w = 1.25, disc =
    // 0.5625 and the code returns b0 = 1, b1 = 0.5, b2 = 0.25. Non-positive or NaN B0, B1 and a
    // negative discriminant are rejected.
    if (!(B0 > 0) || !(B1 > 0))
        return false;
    const double r0 = std::sqrt(B0), r1 = std::sqrt(B1);
    const double w = 0.5 * (r0 + r1);
    const double disc = w * w + B2;
    if (disc < 0)
        return false;
    section->b0 = 0.5 * (w + std::sqrt(disc));
    section->b1 = 0.5 * (r0 - r1);
    section->b2 = -B2 / (4 * section->b0);
    return true;
}

double denominatorPower(double a1, double a2, double omega)
{
    // Squared magnitude of 1 + a1 z^-1 + a2 z^-2 at omega radians per sample.
    const Complex z1 = std::polar(1.0, -omega);
    return std::norm(quadratic(1.0, a1, a2, z1));
}

double lowShelfHalfWay(const LowShelfSections& c, double gainDb, double sampleRate)
{
    // k is the linear gain minus 1, so 16 dB gives k = 10^0.8 - 1 ≈ 5.31.
    const double k = std::pow(10.0, gainDb / 20.0) - 1.0;
    const auto levelDb = [&](double hz)
    { return 20 * std::log10(lowShelfMagnitude(c.data(), k, hz, sampleRate)); };
    double low = 10.0;
    double high = low;
    // Steps up from 10 Hz by 1 % until the level falls to half the gain in dB or passes 20 kHz;
    // this brackets the crossing between the last two steps for a response that falls with
    // frequency.
    while (levelDb(high) > gainDb / 2 && high < 20000)
        high *= 1.01;
    low = high / 1.01;
    // Sixty geometric bisections narrow the bracket; the result is the geometric mean of its ends.
    for (int i = 0; i < 60; ++i)
    {
        const double mid = std::sqrt(low * high);
        (levelDb(mid) > gainDb / 2 ? low : high) = mid;
    }
    return std::sqrt(low * high);
}

LowShelfAnalogue blendShapes(double t, double scale, double qFactor = 1.0)
{
    // Template shapes decoded once, on first call, from the 2 dB and 16 dB template rows.
    static const LowShelfAnalogue kLowShelfBottom = analogueOfLowShelfRow(kLowShelf160Boost2, kTellingRate);
    static const LowShelfAnalogue kLowShelfTop = analogueOfLowShelfRow(kLowShelf160Boost16, kTellingRate);
    // Frequencies are blended on a log scale and Q values linearly; scale multiplies all three
    // frequencies and qFactor affects only q1. With t = 0, scale = 1 and qFactor = 1 the 2 dB
    // template is returned as decoded.
    const auto logBlend = [t](double x, double y)
    { return std::exp((1 - t) * std::log(x) + t * std::log(y)); };
    LowShelfAnalogue s;
    s.zeroHz = scale * logBlend(kLowShelfBottom.zeroHz, kLowShelfTop.zeroHz);
    s.pole1Hz = scale * logBlend(kLowShelfBottom.pole1Hz, kLowShelfTop.pole1Hz);
    s.q1 = qFactor * ((1 - t) * kLowShelfBottom.q1 + t * kLowShelfTop.q1);
    s.pole2Hz = scale * logBlend(kLowShelfBottom.pole2Hz, kLowShelfTop.pole2Hz);
    s.q2 = (1 - t) * kLowShelfBottom.q2 + t * kLowShelfTop.q2;
    return s;
}

// Frequency scale of one position's shape that puts its 44100 Hz half-way frequency on the table value.
double fitLowShelfScale(int iF, bool top, double qFactor = 1.0)
{
    // Fits against the 2 dB half-way frequency for the bottom shape and the 16 dB one for the top.
    const double gainDb = top ? kLowShelfGains[7] : kLowShelfGains[0];
    const double wanted = lowShelfHalfWayHz(iF, top);
    // Starting ratio of position to template frequency, for example 33 / 160 ≈ 0.21; the search
    // then corrects it by a factor between 0.2 and 5.
    const double base = kLowShelfPositions[iF] / kLowShelfTemplateHz;
    double low = std::log(0.2), high = std::log(5.0);
    for (int i = 0; i < 80; ++i)
    {
        const double mid = 0.5 * (low + high);
        const auto shape = blendShapes(top ? 1.0 : 0.0, base * std::exp(mid), qFactor);
        const double got = lowShelfHalfWay(lowShelfBilinear(shape, kHalfWayRate), gainDb, kHalfWayRate);
        (got < wanted ? low : high) = mid;
    }
    return base * std::exp(0.5 * (low + high));
}

// Q of the first section of a 16 dB shape that gives its wanted level at 20 Hz, with the half-way
// frequency kept in place; a higher Q raises the bump below the corner.
double fitLowShelfQFactor(int iF, double* scale)
{
    const double gainDb = kLowShelfGains[7];
    const double k = std::pow(10.0, gainDb / 20.0) - 1.0;
    double low = std::log(0.3), high = std::log(3.0);
    for (int i = 0; i < 50; ++i)
    {
        const double mid = 0.5 * (low + high);
        const double factor = std::exp(mid);
        // Every trial factor refits the scale, so the half-way frequency stays on the table value
        // while only the 20 Hz level changes; this nests 80 bisection steps inside each of these
        // 50.
        const auto shape = blendShapes(1.0, fitLowShelfScale(iF, true, factor), factor);
        const auto c = lowShelfBilinear(shape, kHalfWayRate);
        const double excess =
            20 * std::log10(lowShelfMagnitude(c.data(), k, kLevelProbeHz, kHalfWayRate)) - gainDb;
        (excess > kLowShelfTopExcessAt20Hz[iF] ? high : low) = mid;
    }
    const double factor = std::exp(0.5 * (low + high));
    *scale = fitLowShelfScale(iF, true, factor);
    return factor;
}

// Expects a monic polynomial, p[0] = 1, highest power first, as lowShelfCut supplies.
std::vector<Complex> quarticRoots(const double p[5])
{
    // Durand-Kerner on the monic polynomial, then Newton polishing.
    std::vector<Complex> r(4);
    // Starting points are the powers 1, seed, seed², seed³ of a non-real seed, so the guesses are
    // distinct and off the real axis.
    const Complex seed(0.4, 0.9);
    Complex power = 1;
    for (auto& x : r)
    {
        x = power;
        power *= seed;
    }
    const auto eval = [p](Complex z) { return (((p[0] * z + p[1]) * z + p[2]) * z + p[3]) * z + p[4]; };
    const auto deriv = [p](Complex z) { return ((4.0 * p[0] * z + 3.0 * p[1]) * z + 2.0 * p[2]) * z + p[3]; };
    // Runs a fixed 2000 sweeps with no convergence test; each root update uses the newest values
    // of the other roots.
    for (int it = 0; it < 2000; ++it)
    {
        for (int i = 0; i < 4; ++i)
        {
            Complex denom = p[0];
            for (int j = 0; j < 4; ++j)
                if (j != i)
                    denom *= r[i] - r[j];
            r[i] -= eval(r[i]) / denom;
        }
    }
    // Five Newton steps per root sharpen the result; a zero derivative skips the step instead of
    // dividing by zero.
    for (auto& x : r)
        for (int it = 0; it < 5; ++it)
        {
            const Complex d = deriv(x);
            if (std::abs(d) > 0)
                x -= eval(x) / d;
        }
    return r;
}

double analogueHz(Complex z, double sampleRate)
{
    // Maps z back through the bilinear transform s = 2 fs (z - 1) / (z + 1) and returns |s| in Hz;
    // z = 1 gives 0 Hz.
    return std::abs(2 * sampleRate * (z - 1.0) / (z + 1.0)) / kTwoPi;
}

Complex analogueRoot(Complex z, double sampleRate)
{
    return 2 * sampleRate * (z - 1.0) / (z + 1.0);
}

void rootsOf(double c0, double c1, double c2, Complex r[2])
{
    // The complex square root returns a conjugate pair when the discriminant is negative; c0 must
    // be non-zero.
    const Complex d = std::sqrt(Complex(c1 * c1 - 4 * c0 * c2));
    r[0] = (-c1 + d) / (2 * c0);
    r[1] = (-c1 - d) / (2 * c0);
}

void analoguePair(double a1, double a2, double sampleRate, double* hz, double* quality)
{
    Complex z[2];
    rootsOf(1.0, a1, a2, z);
    const Complex s0 = analogueRoot(z[0], sampleRate), s1 = analogueRoot(z[1], sampleRate);
    // The product of the analogue roots is w0² and their sum is -w0 / Q, so w0 = sqrt(s0 s1) and Q
    // = w0 / -(s0 + s1). Example: roots -100 ± 995i give w0 ≈ 1000 and Q ≈ 5.
    const double w = std::sqrt((s0 * s1).real());
    *hz = w / kTwoPi;
    *quality = w / -(s0 + s1).real();
}
} // namespace

// Reads the row as numerator row[0..2], first denominator a1, a2 in row[3..4] and second
// denominator in row[8..9], the layout lowShelfBilinear writes.
LowShelfAnalogue analogueOfLowShelfRow(const double* row, double sampleRate)
{
    LowShelfAnalogue shape;
    Complex z[2];
    rootsOf(row[0], row[1], row[2], z);
    // One zero sits at the Nyquist frequency (the transform's); the other is the shelf's.
    const Complex zero = std::abs(z[0] + 1.0) > std::abs(z[1] + 1.0) ? z[0] : z[1];
    // The shelf zero's real part is negative, so the sign flip gives a positive frequency.
    shape.zeroHz = -analogueRoot(zero, sampleRate).real() / kTwoPi;
    analoguePair(row[3], row[4], sampleRate, &shape.pole1Hz, &shape.q1);
    analoguePair(row[8], row[9], sampleRate, &shape.pole2Hz, &shape.q2);
    return shape;
}

BellShape bellShape(int qIndex, int gainIndex)
{
    // qIndex runs 0 to 3 and gainIndex 0 to 8, matching the table dimensions.
    return {kBellQz[qIndex][gainIndex], kBellQp[qIndex][gainIndex]};
}

double bellMagnitude(double hz, double centreHz, BellShape shape)
{
    const Complex s(0.0, kTwoPi * hz);
    const double w0 = kTwoPi * centreHz;
    // At hz = centreHz the s² + w0² terms cancel, so the magnitude there is qp / qz; far below and
    // far above the centre it tends to 1.
    return std::abs((s * s + w0 / shape.qz * s + w0 * w0) / (s * s + w0 / shape.qp * s + w0 * w0));
}

HighShelfShape highShelfShape(int gainIndex)
{
    return kHighShelfShapes[gainIndex];
}

double highShelfCorner(int frequencyIndex)
{
    return kHighShelfCorners[frequencyIndex];
}

double highShelfMagnitude(double hz, double cornerHz, HighShelfShape shape)
{
    const Complex s(0.0, kTwoPi * hz);
    const double wz = kTwoPi * cornerHz * shape.rz, wp = kTwoPi * cornerHz * shape.rp;
    // The leading wp² / wz² term puts the DC magnitude at exactly 1; at high frequency it tends to
    // wp² / wz², that is (rp / rz)².
    return (wp * wp) / (wz * wz) *
           std::abs((s * s + wz / shape.qz * s + wz * wz) / (s * s + wp / shape.qp * s + wp * wp));
}

double lowShelfAnalogueMagnitude(double hz, double k, const LowShelfAnalogue& shape)
{
    const Complex s(0.0, kTwoPi * hz);
    const double wz = kTwoPi * shape.zeroHz, w1 = kTwoPi * shape.pole1Hz, w2 = kTwoPi * shape.pole2Hz;
    const Complex t = (1.0 + s / wz) / (s * s / (w1 * w1) + s / (w1 * shape.q1) + 1.0) /
                      (s * s / (w2 * w2) + s / (w2 * shape.q2) + 1.0);
    // t is 1 at DC, so the DC magnitude is 1 + k, the linear gain, and t falls toward 0 above the
    // poles, leaving unity gain.
    return std::abs(1.0 + k * t);
}

double lowShelfHalfWayHz(int frequencyIndex, bool atTopGain)
{
    // Looks up the measured half-way frequency of a position at 16 dB when atTopGain is set, else
    // at 2 dB.
    return atTopGain ? kLowShelfHalfWayTop[frequencyIndex] : kLowShelfHalfWayBottom[frequencyIndex];
}

const std::vector<LowShelfAnalogue>& lowShelfAnalogues()
{
    static const std::vector<LowShelfAnalogue> shapes = []
    {
        // Six positions by eight gains, stored at index iF + 6 * iG; the static is built once, on
        // the first call.
        std::vector<LowShelfAnalogue> result(48);
        for (int iF = 0; iF < 6; ++iF)
        {
            // The 160 Hz shapes are the template itself.
            const bool anchor = kLowShelfPositions[iF] == kLowShelfTemplateHz;
            const double bottom = anchor ? 1.0 : fitLowShelfScale(iF, false);
            double top = 1.0, qFactor = 1.0;
            // Only positions with a wanted 20 Hz excess fit a q factor; the others keep 1 and fit
            // the top scale alone.
            if (!anchor && kLowShelfTopExcessAt20Hz[iF] > 0)
                qFactor = fitLowShelfQFactor(iF, &top);
            else if (!anchor)
                top = fitLowShelfScale(iF, true);
            for (int iG = 0; iG < 8; ++iG)
            {
                const double t =
                    (kLowShelfGains[iG] - kLowShelfGains[0]) / (kLowShelfGains[7] - kLowShelfGains[0]);
                // Between the two fitted ends the scale is blended geometrically and the q factor
                // as qFactor^t, so gain index 0 uses bottom with factor 1 and index 7 uses top
                // with the full factor.
                const double scale = std::exp((1 - t) * std::log(bottom) + t * std::log(top));
                result[iF + 6 * iG] = blendShapes(t, scale, std::exp(t * std::log(qFactor)));
            }
        }
        return result;
    }();
    return shapes;
}

double upperCheckFrequency(double sampleRate)
{
    // Stays at 20 kHz while that is below 95 % of Nyquist: 44100 Hz gives 20000, 32000 Hz gives
    // 15200.
    return std::min(20000.0, 0.95 * sampleRate / 2);
}

std::vector<double> logGrid(double lowHz, double highHz, int points)
{
    std::vector<double> grid(points);
    for (int i = 0; i < points; ++i)
        grid[i] = lowHz * std::pow(highHz / lowHz, i / double(points - 1));
    return grid;
}

double biquadMagnitude(const Biquad& c, double hz, double sampleRate)
{
    const Complex z1 = std::polar(1.0, -kTwoPi * hz / sampleRate);
    return std::abs(quadratic(c.b0, c.b1, c.b2, z1) / quadratic(1.0, c.a1, c.a2, z1));
}

double passMagnitude(const PassSections& c, double hz, double sampleRate)
{
    const Complex z1 = std::polar(1.0, -kTwoPi * hz / sampleRate);
    // c holds a biquad in c[0..4] followed by a first-order section in c[5..7].
    const Complex first = quadratic(c[0], c[1], c[2], z1) / quadratic(1.0, c[3], c[4], z1);
    const Complex second = (c[5] + c[6] * z1) / (1.0 + c[7] * z1);
    return std::abs(first * second);
}

Complex lowShelfAddedPart(const double* c, double hz, double sampleRate)
{
    const Complex z1 = std::polar(1.0, -kTwoPi * hz / sampleRate);
    // Product of the two sections in the ten-value layout; at DC it is 1 for sections built by
    // lowShelfBilinear.
    return quadratic(c[0], c[1], c[2], z1) / quadratic(1.0, c[3], c[4], z1) *
           quadratic(c[5], c[6], c[7], z1) / quadratic(1.0, c[8], c[9], z1);
}

double lowShelfMagnitude(const double* c, double k, double hz, double sampleRate)
{
    return std::abs(1.0 + k * lowShelfAddedPart(c, hz, sampleRate));
}

double worstErrorDb(const std::function<double(double)>& digital, const Magnitude& target,
                    const std::vector<double>& grid, double* worstHz)
{
    double worst = 0;
    for (double hz : grid)
    {
        const double error = std::fabs(20 * std::log10(digital(hz) / target(hz)));
        // The negated test also lets a NaN error replace the current worst; when every error is 0,
        // worstHz is never written.
        if (!(error <= worst))
        {
            worst = error;
            if (worstHz)
                *worstHz = hz;
        }
    }
    return worst;
}

double largestZeroRadius(const Biquad& c)
{
    const Complex d = std::sqrt(Complex(c.b1 * c.b1 - 4 * c.b0 * c.b2));
    // Works on b0, b1, b2 only; b0 must be non-zero.
    return std::max(std::abs((-c.b1 + d) / (2 * c.b0)), std::abs((-c.b1 - d) / (2 * c.b0)));
}

double largestPoleRadius(double a1, double a2)
{
    // The poles are the roots of 1 + a1 z^-1 + a2 z^-2, treated as a numerator with b0 = 1; a
    // radius below 1 means the poles are stable.
    return largestZeroRadius({1.0, a1, a2, 0, 0});
}

PassSections highpassSections(double hz, double sampleRate)
{
    const double k = kPi * hz / sampleRate;
    const double d = 1 + k + k * k;
    // Laid out as a biquad followed by a first-order section; the biquad numerator (1, -2, 1) / d
    // puts a double zero at DC.
    return {1 / d,        -2 / d,           1 / d, 2 * (k * k - 1) / d, (1 - k + k * k) / d, 1 / d,
            -1 / (1 + k), (k - 1) / (k + 1)};
}

PassSections lowpassSections(double hz, double sampleRate)
{
    // With k = tan(π f / fs) the biquad holds a double real pole and the first-order section the
    // same pole at (1 - k) / (1 + k), making three matching first-order low-passes with gain 1 at
    // DC.
    const double k = std::tan(kPi * hz / sampleRate);
    const double d = (1 + k) * (1 + k);
    return {k * k / d,   2 * k * k / d, k * k / d,        2 * (k * k - 1) / d, (1 - k) * (1 - k) / d,
            k / (1 + k), k / (1 + k),   (k - 1) / (k + 1)};
}

void impulseInvariantPoles(double poleHz, double qp, double sampleRate, double* a1, double* a2)
{
    const double w0 = kTwoPi * poleHz;
    const double sigma = -w0 / (2 * qp);
    // Poles of s² + (w0 / Q) s + w0² are sigma ± root; each maps to z = e^{s / fs}, so a2 = e^{2
    // sigma / fs} = e^{-w0 / (Q fs)}.
    const Complex root = std::sqrt(Complex(sigma * sigma - w0 * w0));
    const Complex z1 = std::exp((sigma + root) / sampleRate);
    const Complex z2 = std::exp((sigma - root) / sampleRate);
    *a1 = -(z1 + z2).real();
    *a2 = (z1 * z2).real();
}

double fitNumerator(double a1, double a2, const Magnitude& target, const std::vector<double>& grid,
                    double sampleRate, int iterations, Biquad* result)
{
    const size_t n = grid.size();
    std::vector<std::array<double, 3>> basis(n);
    std::vector<double> wanted(n), weight(n, 1.0 / n);
    for (size_t i = 0; i < n; ++i)
    {
        const double omega = kTwoPi * grid[i] / sampleRate;
        const double c = std::cos(omega / 2), s = std::sin(omega / 2), s2 = std::sin(omega);
        // The numerator's squared magnitude is B0 cos²(ω/2) + B1 sin²(ω/2) + B2 sin²ω, linear in
        // B, and the poles are fixed, so the target power times the denominator power is matched
        // by a linear solve.
        basis[i] = {c * c, s * s, s2 * s2};
        const double m = target(grid[i]);
        wanted[i] = m * m * denominatorPower(a1, a2, omega);
    }

    double bestWorst = std::numeric_limits<double>::infinity();
    std::vector<std::array<double, 3>> rows(n);
    std::vector<double> rhs(n), relative(n);
    for (int it = 0; it < iterations; ++it)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // Dividing by the wanted power and solving against 1 makes the fit minimise relative
            // error; the square root of the weight weights each point.
            const double w = std::sqrt(weight[i]) / wanted[i];
            rows[i] = {basis[i][0] * w, basis[i][1] * w, basis[i][2] * w};
            rhs[i] = std::sqrt(weight[i]);
        }
        double B[3];
        if (!solveLeastSquares3(rows, rhs, B))
            break;
        double worst = 0, total = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const double model = B[0] * basis[i][0] + B[1] * basis[i][1] + B[2] * basis[i][2];
            relative[i] = model / wanted[i] - 1.0;
            // Powers are compared with 10 log10; a non-positive model counts as 1e9 dB so that
            // iteration can never become the best.
            const double db = model > 0 ? std::fabs(10 * std::log10(model / wanted[i])) : 1e9;
            worst = std::max(worst, db);
        }
        Biquad candidate;
        candidate.a1 = a1;
        candidate.a2 = a2;
        // A solution only counts if it is better and factors into real coefficients; otherwise
        // result keeps its earlier value.
        if (worst < bestWorst && factorNumerator(B[0], B[1], B[2], &candidate))
        {
            bestWorst = worst;
            *result = candidate;
        }
        for (size_t i = 0; i < n; ++i)
        {
            // Points with larger relative error gain weight for the next pass, pushing the fit
            // toward a smaller worst error; 1e-12 keeps weights above zero, and weights are
            // renormalised to sum to 1.
            weight[i] *= std::fabs(relative[i]) + 1e-12;
            total += weight[i];
        }
        for (auto& w : weight)
            w /= total;
    }
    // bestWorst stays infinite, and result untouched, when no iteration produced a factorable
    // numerator.
    if (std::isfinite(bestWorst))
    {
        // Measure what the factored section really does.
        const Biquad section = *result;
        bestWorst =
            worstErrorDb([&](double hz) { return biquadMagnitude(section, hz, sampleRate); }, target, grid);
    }
    return bestWorst;
}

double refinePoles(const Magnitude& target, const std::vector<double>& grid, double sampleRate,
                   Biquad* section)
{
    // Scores a pole pair by the worst dB error after a 20-iteration numerator fit; pairs outside
    // the stability margin or whose fit fails score 1e9.
    const auto cost = [&](const double p[2], Biquad* out)
    {
        const double a1 = p[0], a2 = p[1];
        // Keep a margin inside the stability triangle.
        if (!(std::fabs(a2) < 0.9999 && std::fabs(a1) < 1 + a2 - 1e-6))
            return 1e9;
        Biquad fitted;
        const double worst = fitNumerator(a1, a2, target, grid, sampleRate, 20, &fitted);
        if (out)
            *out = fitted;
        return std::isfinite(worst) ? worst : 1e9;
    };

    // Nelder-Mead in (a1, a2), started from the given poles.
    double simplex[3][2] = {
        {section->a1, section->a2}, {section->a1 + 0.01, section->a2}, {section->a1, section->a2 + 0.01}};
    double value[3];
    for (int i = 0; i < 3; ++i)
        value[i] = cost(simplex[i], nullptr);
    for (int it = 0; it < 300; ++it)
    {
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int x, int y) { return value[x] < value[y]; });
        const int best = order[0], middle = order[1], worst = order[2];
        const double spread = std::max(std::fabs(simplex[worst][0] - simplex[best][0]),
                                       std::fabs(simplex[worst][1] - simplex[best][1]));
        // Stops only when both the values and the vertices of the simplex have converged.
        if (value[worst] - value[best] < 1e-5 && spread < 1e-9)
            break;
        double centre[2] = {(simplex[best][0] + simplex[middle][0]) / 2,
                            (simplex[best][1] + simplex[middle][1]) / 2};
        const auto along = [&](double t, double out[2])
        {
            out[0] = centre[0] + t * (simplex[worst][0] - centre[0]);
            out[1] = centre[1] + t * (simplex[worst][1] - centre[1]);
        };
        double reflected[2], expanded[2], contracted[2];
        // Reflection through the centre of the two better vertices; expansion goes twice as far,
        // contraction half way back toward the worst, and if contraction fails both other vertices
        // shrink toward the best.
        along(-1.0, reflected);
        const double fr = cost(reflected, nullptr);
        if (fr < value[best])
        {
            along(-2.0, expanded);
            const double fe = cost(expanded, nullptr);
            if (fe < fr)
            {
                std::copy(expanded, expanded + 2, simplex[worst]);
                value[worst] = fe;
            }
            else
            {
                std::copy(reflected, reflected + 2, simplex[worst]);
                value[worst] = fr;
            }
        }
        else if (fr < value[middle])
        {
            std::copy(reflected, reflected + 2, simplex[worst]);
            value[worst] = fr;
        }
        else
        {
            along(0.5, contracted);
            const double fc = cost(contracted, nullptr);
            if (fc < value[worst])
            {
                std::copy(contracted, contracted + 2, simplex[worst]);
                value[worst] = fc;
            }
            else
            {
                for (int i : {middle, worst})
                {
                    simplex[i][0] = (simplex[i][0] + simplex[best][0]) / 2;
                    simplex[i][1] = (simplex[i][1] + simplex[best][1]) / 2;
                    value[i] = cost(simplex[i], nullptr);
                }
            }
        }
    }
    // The search discards the fitted numerators, so the best vertex is evaluated again to recover
    // its section; section changes only if that cost is below 1e9.
    const int best = int(std::min_element(value, value + 3) - value);
    Biquad refined;
    const double worst = cost(simplex[best], &refined);
    if (worst < 1e9)
        *section = refined;
    return worst;
}

LowShelfSections lowShelfBilinear(const LowShelfAnalogue& shape, double sampleRate)
{
    // Bilinear transform without prewarping: s = 2 fs (1 - z^-1) / (1 + z^-1).
    const double c = 2 * sampleRate;
    const double wz = kTwoPi * shape.zeroHz, w1 = kTwoPi * shape.pole1Hz, w2 = kTwoPi * shape.pole2Hz;
    // (1 + s/wz) over s^2/w1^2 + s/(w1 Q1) + 1, with s = c (1 - z^-1) / (1 + z^-1).
    const double n0 = 1 + c / wz, n1 = 2, n2 = 1 - c / wz;
    const double p = (c / w1) * (c / w1), r = c / (w1 * shape.q1);
    const double d0 = p + r + 1, d1 = 2 - 2 * p, d2 = p - r + 1;
    const double p2 = (c / w2) * (c / w2), r2 = c / (w2 * shape.q2);
    const double e0 = p2 + r2 + 1, e1 = 2 - 2 * p2, e2 = p2 - r2 + 1;
    // The sums n0 + n1 + n2 = 4 and d0 + d1 + d2 = 4, and the second section's numerator 1, 2, 1
    // sums to 4 like e0 + e1 + e2, so both sections have gain exactly 1 at DC.
    return {n0 / d0, n1 / d0, n2 / d0, d1 / d0, d2 / d0, 1 / e0, 2 / e0, 1 / e0, e1 / e0, e2 / e0};
}

LowShelfSections lowShelfCut(const LowShelfSections& boost, double boostGainDb)
{
    // The cut uses k = 1 / (1 + kb) - 1: with 16 dB, kb ≈ 5.31 and the cut k ≈ -0.84, which is -16
    // dB at DC.
    const double kb = std::pow(10.0, boostGainDb / 20.0) - 1.0;
    const double n1[3] = {boost[0], boost[1], boost[2]}, d1[3] = {1, boost[3], boost[4]};
    const double n2[3] = {boost[5], boost[6], boost[7]}, d2[3] = {1, boost[8], boost[9]};
    double num[5] = {}, den[5] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            num[i + j] += n1[i] * n2[j];
            den[i + j] += d1[i] * d2[j];
        }
    // 1 / (1 + kb N/D) = 1 + kc (1 + kb) N / (D + kb N); its poles are the roots of D + kb N.
    double poly[5];
    // Multiplies the two sections' numerators and denominators into quartics, coefficient of z^0
    // first.
    for (int i = 0; i < 5; ++i)
        poly[i] = den[i] + kb * num[i];
    const double lead = poly[0];
    for (double& x : poly)
        x /= lead;
    std::vector<Complex> roots = quarticRoots(poly);

    // The first section takes the lowest root (in analogue frequency) and its partner: its conjugate,
    // or, among real roots, the highest one; the second section keeps the rest.
    const double probeRate = 44100.0;
    // Sorted by analogue frequency at 44100 Hz, so roots[0] is the lowest.
    std::sort(roots.begin(), roots.end(),
              [&](Complex x, Complex y) { return analogueHz(x, probeRate) < analogueHz(y, probeRate); });
    const double tiny = 1e-9;
    Complex first[2], second[2];
    first[0] = roots[0];
    std::vector<Complex> rest(roots.begin() + 1, roots.end());
    int partner = -1;
    if (std::fabs(roots[0].imag()) > tiny)
    {
        for (int i = 0; i < 3; ++i)
            if (partner < 0 ||
                std::abs(rest[i] - std::conj(roots[0])) < std::abs(rest[partner] - std::conj(roots[0])))
                partner = i;
    }
    else
    {
        for (int i = 2; i >= 0 && partner < 0; --i)
            if (std::fabs(rest[i].imag()) <= tiny)
                partner = i;
    }
    first[1] = rest[partner];
    rest.erase(rest.begin() + partner);
    second[0] = rest[0];
    second[1] = rest[1];

    // Builds 1 + c1 z^-1 + c2 z^-2 from two roots; a conjugate pair or two real roots gives real
    // coefficients.
    const auto monic = [](const Complex r[2], double* c1, double* c2)
    {
        *c1 = -(r[0] + r[1]).real();
        *c2 = (r[0] * r[1]).real();
    };
    LowShelfSections cut{};
    double p1a, p1b, p2a, p2b;
    monic(first, &p1a, &p1b);
    monic(second, &p2a, &p2b);
    // Second section: the boost's second numerator shape at unity gain at DC.
    const double secondScale = (1 + p2a + p2b) / (n2[0] + n2[1] + n2[2]);
    // The first section takes the rest of the factor, so the whole cut part equals (1 + kb) N / (D
    // + kb N).
    const double firstScale = (1 + kb) / lead / secondScale;
    cut = {firstScale * n1[0],  firstScale * n1[1],  firstScale * n1[2],  p1a, p1b,
           secondScale * n2[0], secondScale * n2[1], secondScale * n2[2], p2a, p2b};
    return cut;
}

} // namespace eqTables
