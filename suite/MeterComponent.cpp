/*
 * Draws a one-pixel needle whose angle follows a level clamped to 0..1. setLevel turns NaN into 0
 * and skips repaints for an unchanged value; paint puts the pivot below the component, so only the
 * needle's upper part shows.
 */
#include "MeterComponent.h"

#include <cmath>

namespace ardixPluginSuite
{
MeterComponent::MeterComponent(float maxAngleRadians) : maxAngle(maxAngleRadians)
{
    setColour(needleColourId, juce::Colours::black);
    // The needle lets every click through to what lies beneath.
    setInterceptsMouseClicks(false, false);
}

void MeterComponent::setLevel(float newLevel)
{
    if (std::isnan(newLevel))
        newLevel = 0.0f;
    if (newLevel == level)
        return;
    level = newLevel;
    repaint();
}

float MeterComponent::getNeedleAngle() const
{
    // Maps 0..1 onto -maxAngle..+maxAngle; with maxAngle 0.8, level 0.25 gives 0.8 * (0.5 - 1) =
    // -0.4.
    return maxAngle * (2.0f * juce::jlimit(0.0f, 1.0f, level) - 1.0f);
}

void MeterComponent::paint(juce::Graphics& g)
{
    const auto angle = getNeedleAngle();
    const auto length = static_cast<float>(getHeight() + pivotDrop);
    const juce::Point<float> pivot(static_cast<float>(getWidth()) * 0.5f, length);
    g.setColour(findColour(needleColourId, false));
    // The tip lies one length from the pivot, so at angle 0 it touches the top edge.
    g.drawLine(pivot.x, pivot.y, pivot.x + std::sin(angle) * length, length - std::cos(angle) * length, 1.0f);
}
} // namespace ardixPluginSuite
