/*
 * Checks the free functions that turn a rectangle and a list of NotchCut pockets into a clockwise
 * outline of points, each tagged with a corner type, and then round that outline into a path.
 * buildNotchedOutline walks the rectangle's edges and inserts each pocket's mouth and inner points
 * in the order the edge is travelled. addOutlinePoint drops near-duplicate points. fitCornerRadii
 * looks up a radius per type and shrinks neighbours that would overlap. makeRoundedCorner and
 * makeRoundedPath build the cubic corners and the final path from those points.
 */
#include <gtest/gtest.h>
#include "kit/NotchOutline.h"

namespace
{
    using P = juce::Point<float>;

    // One expected outline point as raw numbers: its position and its corner type.
    struct Expected { float x, y; int type; };

    void expectPoints (const std::vector<OutlinePoint>& actual, std::initializer_list<Expected> expected)
    {
        // ASSERT stops the case when the sizes differ, so the indexed reads below never run past
        // the actual vector.
        ASSERT_EQ (actual.size(), expected.size());
        size_t i = 0;

        for (const auto& e : expected)
        {
            EXPECT_FLOAT_EQ (actual[i].position.x, e.x) << "point " << i;
            EXPECT_FLOAT_EQ (actual[i].position.y, e.y) << "point " << i;
            EXPECT_EQ (actual[i].cornerType, e.type) << "point " << i;
            ++i;
        }
    }

    // Indexed by corner type: 0 plain corners get 0, 1 and 2 (pocket mouths) get 4, and 3 and 4
    // (inner pocket corners) get 7.
    const CornerRadii toolbarRadii { 0.0f, 4.0f, 4.0f, 7.0f, 7.0f };
}

// Screen coordinates with y pointing down, so top-left → top-right → bottom-right → bottom-left
// runs clockwise.
TEST (NotchOutline, PlainRectangleRunsClockwiseFromTopLeft)
{
    expectPoints (buildNotchedOutline ({ 0, 0, 36, 200 }, {}, false),
                  { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 200, 0 }, { 0, 200, 0 } });
}

// The left edge is walked upwards after the bottom-left corner, so the pocket's points come last,
// from y 90 to y 50. Their types run 2, 4, 3, 1, the mirror of the top edge's 1, 3, 4, 2.
TEST (NotchOutline, PocketOnTheLeftEdgeRunsBackwardsWithMirroredCornerTypes)
{
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 50, 30, 40 }, false } };

    expectPoints (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, false),
                  { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 200, 0 }, { 0, 200, 0 },
                    { 0, 90, 2 }, { 30, 90, 4 }, { 30, 50, 3 }, { 0, 50, 1 } });
}

// The top edge is walked left to right, so the mouth at x 50 (type 1) is met first, and the mouth
// at x 90 (type 2) is met last.
TEST (NotchOutline, PocketOnTheTopEdgeRunsForwards)
{
    const std::vector<NotchCut> cuts { { Notch::top, { 50, 0, 40, 30 }, false } };

    expectPoints (buildNotchedOutline ({ 0, 0, 200, 36 }, cuts, false),
                  { { 0, 0, 0 }, { 50, 0, 1 }, { 50, 30, 3 }, { 90, 30, 4 }, { 90, 0, 2 },
                    { 200, 0, 0 }, { 200, 36, 0 }, { 0, 36, 0 } });
}

TEST (NotchOutline, PocketsOnRightAndBottomEdgesPointInwards)
{
    // The cut rectangle is given in bar coordinates: x 6 to 36 on a 36-wide bar is a 30-deep
    // pocket opening on the right edge. That edge is walked downwards, giving types 1, 3, 4, 2.
    const std::vector<NotchCut> right { { Notch::right, { 6, 20, 30, 12 }, false } };
    expectPoints (buildNotchedOutline ({ 0, 0, 36, 100 }, right, false),
                  { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 20, 1 }, { 6, 20, 3 }, { 6, 32, 4 }, { 36, 32, 2 },
                    { 36, 100, 0 }, { 0, 100, 0 } });

    // The bottom edge is walked right to left, so x 30 comes before x 10 and the types run 2, 4,
    // 3, 1.
    const std::vector<NotchCut> bottom { { Notch::bottom, { 10, 6, 20, 30 }, false } };
    expectPoints (buildNotchedOutline ({ 0, 0, 100, 36 }, bottom, false),
                  { { 0, 0, 0 }, { 100, 0, 0 }, { 100, 36, 0 }, { 30, 36, 2 }, { 30, 6, 4 },
                    { 10, 6, 3 }, { 10, 36, 1 }, { 0, 36, 0 } });
}

TEST (NotchOutline, CutsOnOneEdgeAreTakenInTravelOrder)
{
    // Given top to bottom; the left edge is walked upwards, so the lower pocket comes first.
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 20, 30, 12 }, false },
                                       { Notch::left, { 0, 41, 30, 12 }, false } };

    expectPoints (buildNotchedOutline ({ 0, 0, 36, 100 }, cuts, false),
                  { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 100, 0 }, { 0, 100, 0 },
                    { 0, 53, 2 }, { 30, 53, 4 }, { 30, 41, 3 }, { 0, 41, 1 },
                    { 0, 32, 2 }, { 30, 32, 4 }, { 30, 20, 3 }, { 0, 20, 1 } });
}

// The third NotchCut field marks a styled cut. With the last argument false, that cut and the two
// zero-size cuts add nothing, leaving the rectangle's four points. With it true the outline grows
// to eight.
TEST (NotchOutline, StyledAndEmptyCutsAreSkippedUnlessAllCutsAreWanted)
{
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 50, 30, 40 }, true },
                                       { Notch::left, { 0, 120, 0, 40 }, false },
                                       { Notch::top, { 10, 0, 10, 0 }, false } };

    EXPECT_EQ (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, false).size(), 4u);
    EXPECT_EQ (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, true).size(), 8u);
}

// The mouth at (0, 200) coincides with the bottom-left corner and is dropped, so 7 points remain
// instead of 8.
TEST (NotchOutline, PocketFlushWithTheEndDropsTheCoincidentMouth)
{
    // The mouth lands on the bottom-left corner: that corner keeps its type 0.
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 160, 30, 40 }, false } };

    expectPoints (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, false),
                  { { 0, 0, 0 }, { 36, 0, 0 }, { 36, 200, 0 }, { 0, 200, 0 },
                    { 30, 200, 4 }, { 30, 160, 3 }, { 0, 160, 1 } });

    // A point 0.0005 from the previous one is dropped and the earlier point keeps its type 0. A
    // point 0.002 away is kept, so the merge distance lies between the two.
    std::vector<OutlinePoint> points;
    addOutlinePoint (points, { 1, 1 }, 0);
    addOutlinePoint (points, { 1.0005f, 1 }, 3);
    addOutlinePoint (points, { 1.002f, 1 }, 4);
    expectPoints (points, { { 1, 1, 0 }, { 1.002f, 1, 4 } });
}

TEST (NotchOutline, EdgeHelpersReadTheAxis)
{
    const juce::Rectangle<float> r { 3, 5, 10, 20 };
    // With the flag true the helpers read the x range (3 to 13), otherwise the y range (5 to 25).
    EXPECT_FLOAT_EQ (edgeAxisStart (r, true), 3);
    EXPECT_FLOAT_EQ (edgeAxisEnd (r, true), 13);
    EXPECT_FLOAT_EQ (edgeAxisStart (r, false), 5);
    EXPECT_FLOAT_EQ (edgeAxisEnd (r, false), 25);

    const OutlineEdge left { { 0, 100 }, { 0, 0 }, { 1, 0 }, Notch::left };
    // Places the axis value 42 on the edge's fixed x of 0.
    EXPECT_EQ (pointAlongEdge (left, false, 42), P (0, 42));
    // Cuts are compared by their start along the axis, and the last flag reverses the order, which
    // suits edges walked backwards.
    EXPECT_TRUE (notchAreaLess ({ 0, 1, 5, 5 }, { 0, 9, 5, 5 }, false, true));
    EXPECT_FALSE (notchAreaLess ({ 0, 1, 5, 5 }, { 0, 9, 5, 5 }, false, false));

    EXPECT_FLOAT_EQ (cornerRadiusForType (3, toolbarRadii), 7);
    // Types outside 0 to 4 get no radius.
    EXPECT_FLOAT_EQ (cornerRadiusForType (5, toolbarRadii), 0);
    EXPECT_FLOAT_EQ (cornerRadiusForType (-1, toolbarRadii), 0);
}

// A 12-long notch cannot hold two radius-7 inner corners (14 > 12), so each becomes half the
// length, 6. The mouths keep 4.
TEST (NotchOutline, InnerCornersOfAnEmptyNotchRelaxToHalfItsLength)
{
    // An empty notch is 12 long: 7 + 7 do not fit on its inner edge and become 6 + 6.
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 50, 30, 12 }, false } };
    const auto radii = fitCornerRadii (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, false), toolbarRadii);

    const std::vector<float> expected { 0, 0, 0, 0, 4, 6, 6, 4 };
    ASSERT_EQ (radii.size(), expected.size());

    for (size_t i = 0; i < radii.size(); ++i)
        EXPECT_NEAR (radii[i], expected[i], 1.0e-5f) << "point " << i;
}

// Two 4 radii need 8, and the mouths are 9 apart, so nothing shrinks.
TEST (NotchOutline, NeighbouringMouthsNineApartKeepTheirRadii)
{
    const std::vector<NotchCut> cuts { { Notch::left, { 0, 20, 30, 12 }, false },
                                       { Notch::left, { 0, 41, 30, 12 }, false } };
    const auto points = buildNotchedOutline ({ 0, 0, 36, 100 }, cuts, false);
    const auto radii = fitCornerRadii (points, toolbarRadii);

    // Points 7 and 8 are the mouths at y 41 and y 32.
    EXPECT_FLOAT_EQ (radii[7], 4.0f);
    EXPECT_FLOAT_EQ (radii[8], 4.0f);
}

// The wrap-around pair (0, 2) and (0, 0) is fitted like any other pair. The requested 4 + 4 = 8
// over a distance of 2 scales each to 4 × 2 / 8 = 1.
TEST (NotchOutline, FittingShrinksBothNeighboursAndWrapsAround)
{
    // Last and first points are 2 apart with radii 4 and 4: both become 1.
    std::vector<OutlinePoint> points { { { 0, 0 }, 1 }, { { 50, 0 }, 0 }, { { 50, 50 }, 0 }, { { 0, 2 }, 2 } };
    const auto radii = fitCornerRadii (points, toolbarRadii);
    EXPECT_FLOAT_EQ (radii[0], 1.0f);
    EXPECT_FLOAT_EQ (radii[3], 1.0f);

    // Negative radii count as none.
    const CornerRadii negative { -3.0f, -3.0f, -3.0f, -3.0f, -3.0f };
    for (auto r : fitCornerRadii (points, negative))
        EXPECT_FLOAT_EQ (r, 0.0f);
}

// The corner at (10, 0) is cut back by the radius along both edges, to (6, 0) and (10, 4). The
// control points sit 0.5522848 × r along the tangents, the usual cubic approximation of a quarter
// circle: 6 + 4 × 0.5522848 ≈ 8.209.
TEST (NotchOutline, RoundedCornerUsesTheQuarterCircleCubic)
{
    const auto c = makeRoundedCorner ({ 0, 0 }, { 10, 0 }, { 10, 10 }, 4.0f);
    EXPECT_FLOAT_EQ (c.radius, 4.0f);
    EXPECT_EQ (c.start, P (6, 0));
    EXPECT_NEAR (c.control1.x, 6.0f + 4.0f * 0.5522848f, 1.0e-5f);
    EXPECT_FLOAT_EQ (c.control1.y, 0.0f);
    EXPECT_EQ (c.end, P (10, 4));
    EXPECT_NEAR (c.control2.y, 4.0f - 4.0f * 0.5522848f, 1.0e-5f);

    // A zero radius, a zero-length incoming edge or a zero-length outgoing edge all collapse the
    // corner onto the corner point with radius 0.
    for (const auto& flat : { makeRoundedCorner ({ 0, 0 }, { 10, 0 }, { 10, 10 }, 0.0f),
                              makeRoundedCorner ({ 10, 0 }, { 10, 0 }, { 10, 10 }, 4.0f),
                              makeRoundedCorner ({ 0, 0 }, { 10, 0 }, { 10, 0 }, 4.0f) })
    {
        EXPECT_FLOAT_EQ (flat.radius, 0.0f);
        EXPECT_EQ (flat.start, P (10, 0));
        EXPECT_EQ (flat.control1, P (10, 0));
        EXPECT_EQ (flat.control2, P (10, 0));
        EXPECT_EQ (flat.end, P (10, 0));
    }
}

TEST (NotchOutline, RoundedPathLeavesThePocketOut)
{
    // Two points cannot enclose an area, so the path is empty.
    EXPECT_TRUE (makeRoundedPath ({ { { 0, 0 }, 0 }, { { 5, 0 }, 0 } }, toolbarRadii).isEmpty());

    const std::vector<NotchCut> cuts { { Notch::left, { 0, 50, 30, 40 }, false } };
    const auto path = makeRoundedPath (buildNotchedOutline ({ 0, 0, 36, 200 }, cuts, false), toolbarRadii);

    // The pocket removes area but leaves the outer bounds at the full rectangle. (15, 70) lies
    // inside the pocket (x 0 to 30, y 50 to 90) and is outside the path.
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0, 0, 36, 200));
    EXPECT_TRUE (path.contains (15, 20));
    EXPECT_TRUE (path.contains (33, 70));
    EXPECT_FALSE (path.contains (15, 70));
    // The inner corner at (30, 50) is filled in by a 7 radius, the mouth at (0, 50) rounded off.
    EXPECT_TRUE (path.contains (29.5f, 50.5f));
    EXPECT_FALSE (path.contains (0.3f, 49.7f));
    EXPECT_TRUE (path.contains (0.3f, 45.0f));
    // Square rectangle corners.
    EXPECT_TRUE (path.contains (35.5f, 199.5f));
}
