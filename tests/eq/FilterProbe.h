#pragma once

#include "CFilter.h"

#include <complex>
#include <vector>

// Opens the internals of a band type to the tests and counts its update steps and recomputations.
template <typename Band> class FilterProbe : public Band
{
public:
    using Band::findSegment;
    using Band::inputHistory;
    using Band::outputHistory;
    using Band::rampToward;
    using Band::targets;

    int updateSteps = 0;
    int coefficientUpdates = 0;

    void updateStep() override
    {
        ++updateSteps;
        Band::updateStep();
    }

    void updateCoefficients() override
    {
        ++coefficientUpdates;
        Band::updateCoefficients();
    }

    // Runs silence through the band until every ramp and glide has settled.
    void runUntilSettled(int samples = 120000)
    {
        std::vector<double> block(512, 0.0);
        for (int done = 0; done < samples; done += 512)
            this->process(block.data(), 512);
    }

    // Response of the working sections at hz.
    std::complex<double> response(double hz, double sampleRate) const
    {
        double b[7], a[6];
        this->getCoefficients(b, a);
        const std::complex<double> z1 = std::polar(1.0, -2 * 3.14159265358979323846 * hz / sampleRate);
        const auto quadratic = [z1](double c0, double c1, double c2) { return c0 + z1 * (c1 + z1 * c2); };
        const std::complex<double> first = quadratic(b[0], b[1], b[2]) / quadratic(a[0], a[1], a[2]);
        switch (this->getType())
        {
        case tolvan::CFilter::kLayoutBiquad:
            return first;
        case tolvan::CFilter::kLayoutBiquadFirstOrder:
            return first * (b[3] + b[4] * z1) / (a[3] + a[4] * z1);
        default:
            return 1.0 + b[6] * first * quadratic(b[3], b[4], b[5]) / quadratic(a[3], a[4], a[5]);
        }
    }
};
