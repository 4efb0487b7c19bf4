/*
 * Describes the thirteen EQ parameters in one table, indexed by the Index enum. Define walks the
 * table and initialises each IParam of a plug with its name, default, range, step and unit. For
 * the frequency rows it also adds the mapping points, so that knob travel matches the printed
 * scale marks.
 */
#include "TolvanEQParameters.h"

#include "TolvanEQProduct.h"

#include <initializer_list>

namespace TolvanEQParameters
{
namespace
{
// One knob position on 0..1 paired with the plain value shown there. For example, on HiPassFreq,
// 0.543478 gives 105 Hz.
struct Point
{
    double normalised;
    double plain;
};

// One parameter's row. points is empty for the gain and Q rows, which get no mapping points.
struct Definition
{
    const char* name;
    double defaultValue;
    double min;
    double max;
    double step;
    const char* label;
    std::initializer_list<Point> points;
};

// The frequency points are the scale marks printed around the knobs.
const Definition kDefinitions[kNumParams] = {
    {"HiPassFreq",
     20.0,
     20.0,
     330.0,
     0.1,
     "Hz",
     {{0.0, 20.0}, {0.168478, 36.0}, {0.543478, 105.0}, {1.0, 330.0}}},
    {"LowShelfFreq",
     120.0,
     33.0,
     270.0,
     0.1,
     "Hz",
     {{0.0, 33.0}, {0.244565, 66.0}, {0.744565, 130.0}, {1.0, 270.0}}},
    {"LowShelfGain", 0.0, -16.0, 16.0, 0.1, "dB", {}},
    {"LowMidFreq",
     600.0,
     40.0,
     1200.0,
     0.1,
     "Hz",
     {{0.0, 40.0}, {0.195652, 80.0}, {0.402174, 150.0}, {0.581522, 300.0}, {0.798913, 600.0}, {1.0, 1200.0}}},
    {"LowMidGain", 0.0, -16.0, 16.0, 0.1, "dB", {}},
    {"LowMidQ", 2.333, 0.667, 4.0, 0.001, "", {}},
    {"HiMidFreq",
     5000.0,
     600.0,
     18000.0,
     0.1,
     "Hz",
     {{0.0, 600.0},
      {0.195652, 1200.0},
      {0.402174, 2500.0},
      {0.581522, 5000.0},
      {0.798913, 10000.0},
      {1.0, 18000.0}}},
    {"HiMidGain", 0.0, -16.0, 16.0, 0.1, "dB", {}},
    {"HiMidQ", 2.333, 0.667, 4.0, 0.001, "", {}},
    {"HiShelfFreq",
     10000.0,
     3300.0,
     15000.0,
     10.0,
     "Hz",
     {{0.0, 3300.0}, {0.246217, 5000.0}, {0.746217, 10000.0}, {1.0, 15000.0}}},
    {"HiShelfGain", 0.0, -16.0, 16.0, 0.1, "dB", {}},
    {"LowPassFreq",
     22000.0,
     3900.0,
     22000.0,
     10.0,
     "Hz",
     {{0.0, 3900.0}, {0.429348, 8200.0}, {0.809783, 16000.0}, {1.0, 22000.0}}},
    {"Gain", 0.0, -18.0, 18.0, 0.1, "dB", {}},
};

// This checks only the count: the rows must also follow the Index enum's order, because Define
// uses the row number as the parameter index.
static_assert(kNumParams == TolvanEQProduct::kNumParams, "one definition per parameter");
} // namespace

void Define(IPlugBase& plug)
{
    for (int i = 0; i < kNumParams; ++i)
    {
        const Definition& d = kDefinitions[i];
        // The plug must have at least kNumParams parameters. Both the processor and the controller
        // are constructed with TolvanEQProduct::kNumParams.
        IParam* param = plug.GetParam(i);
        param->InitDouble(d.name, d.defaultValue, d.min, d.max, d.step, d.label);
        // Points are added in table order, which rises in both the normalised and the plain value.
        for (const Point& point : d.points)
            param->AddMappingPoint(point.normalised, point.plain);
    }
}
} // namespace TolvanEQParameters
