/*
 * Builds the tool bar's notched outline and turns it into a rounded path. buildNotchedOutline
 * walks the rectangle's four sides clockwise. appendEdge adds each side's start point, the four
 * vertices of each pocket on that side in the order the walk meets them, and the side's end point.
 * Every vertex carries a corner type. makeRoundedPath then shrinks the radii for those types with
 * fitCornerRadii so that neighbouring roundings cannot overlap. It rounds each vertex with one
 * cubic from makeRoundedCorner.
 */
#include "kit/NotchOutline.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Points closer than this are one point: a pocket flush with a corner must not leave a
        zero-length segment for the corner rounding to trip over. */
    constexpr float coincidenceTolerance = 0.001f;

    /** Control-point distance of a cubic that approximates a quarter circle of radius 1. */
    constexpr float quarterCircleKappa = 0.5522848f;

    // A cut counts only on its own side and only when its area is non-empty. Style-true cuts count
    // only when allCuts is set.
    bool cutIsUsed (const NotchCut& cut, Notch::Edge edge, bool allCuts)
    {
        return cut.edge == edge
            && cut.area.getWidth() > 0.0f && cut.area.getHeight() > 0.0f
            && (allCuts || ! cut.style);
    }
}

float edgeAxisStart (const juce::Rectangle<float>& area, bool horizontalAxis)
{
    return horizontalAxis ? area.getX() : area.getY();
}

float edgeAxisEnd (const juce::Rectangle<float>& area, bool horizontalAxis)
{
    return horizontalAxis ? area.getRight() : area.getBottom();
}

juce::Point<float> pointAlongEdge (const OutlineEdge& edge, bool horizontalAxis, float coordinate)
{
    return horizontalAxis ? juce::Point<float> { coordinate, edge.start.y }
                          : juce::Point<float> { edge.start.x, coordinate };
}

bool notchAreaLess (const juce::Rectangle<float>& a, const juce::Rectangle<float>& b,
                    bool horizontalAxis, bool forward)
{
    const auto ka = edgeAxisStart (a, horizontalAxis);
    const auto kb = edgeAxisStart (b, horizontalAxis);
    return forward ? ka < kb : ka > kb;
}

void addOutlinePoint (std::vector<OutlinePoint>& points, juce::Point<float> position, int cornerType)
{
    if (! points.empty() && points.back().position.getDistanceFrom (position) < coincidenceTolerance)
        return;

    points.push_back ({ position, cornerType });
}

void appendEdge (std::vector<OutlinePoint>& points, const OutlineEdge& edge,
                 std::vector<juce::Rectangle<float>> areas)
{
    addOutlinePoint (points, edge.start, 0);

    // The sides are axis-aligned, so the larger delta gives the axis. A zero-size bounds makes
    // both deltas 0 and falls to the vertical case.
    const auto horizontal = std::abs (edge.end.x - edge.start.x) > std::abs (edge.end.y - edge.start.y);
    const auto forward = horizontal ? edge.end.x > edge.start.x : edge.end.y > edge.start.y;

    // Pockets must be added in the order the walk meets them. stable_sort keeps cuts with equal
    // starts in their input order.
    std::stable_sort (areas.begin(), areas.end(),
                      [horizontal, forward] (const auto& a, const auto& b)
                      { return notchAreaLess (a, b, horizontal, forward); });

    for (const auto& area : areas)
    {
        const auto lo = edgeAxisStart (area, horizontal);
        const auto hi = edgeAxisEnd (area, horizontal);
        const auto near = forward ? lo : hi;
        const auto far = forward ? hi : lo;
        const auto depth = horizontal ? area.getHeight() : area.getWidth();
        // The normal points into the tool bar, so scaling it by the pocket depth reaches the
        // pocket floor. For example, on the top side a cut 10 high gives (0, 10).
        const auto inward = edge.normal * depth;

        const auto nearMouth = pointAlongEdge (edge, horizontal, near);
        const auto farMouth = pointAlongEdge (edge, horizontal, far);

        // Types 1 and 3 always sit at the lower coordinate, 2 and 4 at the higher one.
        addOutlinePoint (points, nearMouth, forward ? 1 : 2);
        // On the bottom side, walked right to left, a pocket spanning x 20..40 adds (40,b) type 2,
        // (40,b-d) type 4, (20,b-d) type 3 and (20,b) type 1.
        addOutlinePoint (points, nearMouth + inward, forward ? 3 : 4);
        addOutlinePoint (points, farMouth + inward, forward ? 4 : 3);
        addOutlinePoint (points, farMouth, forward ? 2 : 1);
    }

    addOutlinePoint (points, edge.end, 0);
}

std::vector<OutlinePoint> buildNotchedOutline (juce::Rectangle<float> bounds,
                                               const std::vector<NotchCut>& cuts,
                                               bool allCuts)
{
    const auto x = bounds.getX(), y = bounds.getY();
    const auto r = bounds.getRight(), b = bounds.getBottom();

    // Each side ends where the next one starts, so addOutlinePoint drops the repeated rectangle
    // corner.
    const OutlineEdge edges[] = {
        { { x, y }, { r, y }, { 0.0f, 1.0f }, Notch::top },
        { { r, y }, { r, b }, { -1.0f, 0.0f }, Notch::right },
        { { r, b }, { x, b }, { 0.0f, -1.0f }, Notch::bottom },
        { { x, b }, { x, y }, { 1.0f, 0.0f }, Notch::left },
    };

    std::vector<OutlinePoint> points;

    for (const auto& edge : edges)
    {
        std::vector<juce::Rectangle<float>> areas;

        for (const auto& cut : cuts)
            if (cutIsUsed (cut, edge.edge, allCuts))
                areas.push_back (cut.area);

        appendEdge (points, edge, std::move (areas));
    }

    // The left side ends back at the first point. Dropping that duplicate leaves each vertex in
    // the closed polygon once.
    if (points.size() > 1
        && points.back().position.getDistanceFrom (points.front().position) < coincidenceTolerance)
        points.pop_back();

    return points;
}

float cornerRadiusForType (int cornerType, const CornerRadii& radii)
{
    // Negative types and types of 5 or more get radius 0, a sharp corner.
    return juce::isPositiveAndBelow (cornerType, (int) radii.size()) ? radii[(size_t) cornerType] : 0.0f;
}

std::vector<float> fitCornerRadii (const std::vector<OutlinePoint>& points, const CornerRadii& radii)
{
    // Shrinking only ever lowers radii, so a pair that fits stays fitting. The pass limit keeps
    // the loop bounded.
    constexpr int maxPasses = 8;

    const auto n = points.size();
    std::vector<float> fitted (n);

    for (size_t i = 0; i < n; ++i)
        fitted[i] = std::max (0.0f, cornerRadiusForType (points[i].cornerType, radii));

    for (int pass = 0; pass < maxPasses; ++pass)
    {
        bool changed = false;

        for (size_t i = 0; i < n; ++i)
        {
            const auto j = (i + 1) % n;
            const auto d = points[i].position.getDistanceFrom (points[j].position);
            const auto sum = fitted[i] + fitted[j];

            if (d < sum)
            {
                // For example, points 10 apart with radii 8 and 4 give a sum of 12 and a scale of
                // 10/12. The radii become about 6.67 and 3.33, which meet exactly.
                const auto scale = sum > 0.0f ? d / sum : 0.0f;
                fitted[i] *= scale;
                fitted[j] *= scale;
                changed = true;
            }
        }

        if (! changed)
            break;
    }

    return fitted;
}

RoundedCorner makeRoundedCorner (juce::Point<float> previous, juce::Point<float> corner,
                                 juce::Point<float> next, float radius)
{
    const auto din = corner.getDistanceFrom (previous);
    const auto dout = next.getDistanceFrom (corner);

    // Zero radius or a coincident neighbour gives a sharp corner, with every point on the corner
    // itself.
    if (radius <= 0.0f || din <= 0.0f || dout <= 0.0f)
        return { 0.0f, corner, corner, corner, corner };

    // These are the unit directions of the incoming and outgoing segments.
    const auto u = (corner - previous) / din;
    const auto v = (next - corner) / dout;
    const auto k = radius * quarterCircleKappa;

    RoundedCorner rc;
    rc.radius = radius;
    // The curve starts radius before the corner and ends radius after it. Each control point lies
    // kappa times radius from its end towards the corner, which gives a quarter circle at a right
    // angle.
    rc.start = corner - u * radius;
    rc.control1 = rc.start + u * k;
    rc.end = corner + v * radius;
    rc.control2 = rc.end - v * k;
    return rc;
}

juce::Path makeRoundedPath (const std::vector<OutlinePoint>& points, const CornerRadii& radii)
{
    juce::Path path;
    const auto n = points.size();

    // Fewer than three points enclose no area.
    if (n < 3)
        return path;

    const auto fitted = fitCornerRadii (points, radii);

    for (size_t i = 0; i < n; ++i)
    {
        // The indices wrap, so the first and last points are each other's neighbours.
        const auto& previous = points[(i + n - 1) % n].position;
        const auto& next = points[(i + 1) % n].position;
        const auto corner = makeRoundedCorner (previous, points[i].position, next, fitted[i]);

        // Each straight run ends at the next corner's start. closeSubPath draws the last run back
        // to corner 0's start.
        if (i == 0)
            path.startNewSubPath (corner.start);
        else
            path.lineTo (corner.start);

        if (corner.radius > 0.0f)
            path.cubicTo (corner.control1, corner.control2, corner.end);
    }

    path.closeSubPath();
    return path;
}
