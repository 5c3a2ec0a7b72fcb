#pragma once

#include <array>
#include <vector>
#include <juce_graphics/juce_graphics.h>
#include "kit/Notch.h"

/** One notch as the tool bar's outline sees it: its edge, its pocket in tool-bar coordinates and
    whether it leaves the panel fill in place (style true) or cuts through it. */
struct NotchCut
{
    Notch::Edge edge = Notch::right;
    juce::Rectangle<float> area;
    bool style = false;
};

/** One side of the tool-bar rectangle, walked clockwise; normal points into the tool bar. */
struct OutlineEdge
{
    juce::Point<float> start, end;
    juce::Point<float> normal;
    Notch::Edge edge = Notch::top;
};

/** A vertex of the notched outline. cornerType: 0 rectangle corner; 1 and 2 notch mouth at the
    lower and higher coordinate along the edge; 3 and 4 inner notch corner at the lower and higher
    coordinate. */
struct OutlinePoint
{
    juce::Point<float> position;
    int cornerType = 0;
};

/** Corner radius for each corner type (0 … 4). */
using CornerRadii = std::array<float, 5>;

/** A corner rounded by one cubic: the straight run ends at start, the curve ends at end. */
struct RoundedCorner
{
    float radius = 0.0f;
    juce::Point<float> start, control1, control2, end;
};

/** The clockwise outline of bounds with the cuts' pockets taken out of it. Cuts with style true
    are skipped unless allCuts is set; empty cut areas are always skipped. */
std::vector<OutlinePoint> buildNotchedOutline (juce::Rectangle<float> bounds,
                                               const std::vector<NotchCut>& cuts,
                                               bool allCuts);

/** Appends the edge's start, the four points of every cut on it in travel order, and its end. */
void appendEdge (std::vector<OutlinePoint>& points, const OutlineEdge& edge,
                 std::vector<juce::Rectangle<float>> areas);

/** Appends a point unless it lies within 0.001 of the last one. */
void addOutlinePoint (std::vector<OutlinePoint>& points, juce::Point<float> position, int cornerType);

/** Order of cut areas along an edge: by x on a horizontal axis, by y on a vertical one,
    ascending on a forward edge and descending on a backward one. */
bool notchAreaLess (const juce::Rectangle<float>& a, const juce::Rectangle<float>& b,
                    bool horizontalAxis, bool forward);

/** A rectangle's start and end coordinate along an edge's axis. */
float edgeAxisStart (const juce::Rectangle<float>& area, bool horizontalAxis);
float edgeAxisEnd (const juce::Rectangle<float>& area, bool horizontalAxis);

/** The point on the edge's line at the given coordinate along its axis. */
juce::Point<float> pointAlongEdge (const OutlineEdge& edge, bool horizontalAxis, float coordinate);

/** radii[type] for the types 0 to 4, else 0. */
float cornerRadiusForType (int cornerType, const CornerRadii& radii);

/** One radius per point, shrunk pairwise until neighbouring corners no longer overlap. */
std::vector<float> fitCornerRadii (const std::vector<OutlinePoint>& points, const CornerRadii& radii);

/** The rounded corner at corner between previous and next. */
RoundedCorner makeRoundedCorner (juce::Point<float> previous, juce::Point<float> corner,
                                 juce::Point<float> next, float radius);

/** The closed outline with every corner rounded by its fitted radius; empty for fewer than three
    points. */
juce::Path makeRoundedPath (const std::vector<OutlinePoint>& points, const CornerRadii& radii);
