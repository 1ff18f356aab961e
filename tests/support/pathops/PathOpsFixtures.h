#pragma once
/// Small design fixtures for the path operation tests and benches: shapes
/// from rectangles and circles, a page root with one layer, and the area a
/// shape's closed paths enclose.

#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"

#include "foundation/color/Color.h"

#include <initializer_list>
#include <memory>
#include <utility>

/// A shape holding one rectangle between two corners (internal units).
std::unique_ptr<CQN_VeskObjectShape> RectShape(double x0, double y0, double x1, double y1);
/// A shape holding one circle of four cubics.
std::unique_ptr<CQN_VeskObjectShape> CircleShape(double cx, double cy, double radius);
/// A shape holding one closed polygon through the points; the side back to
/// the first point is only the closed flag.
std::unique_ptr<CQN_VeskObjectShape> PolygonShape(std::initializer_list<std::pair<double, double>> points);
/// A square drawn back to its first corner without the closed flag, as
/// files from other programs often end an outline.
std::unique_ptr<CQN_VeskObjectShape> EndMeetingSquare(double x0, double y0, double side);
std::unique_ptr<CQN_VeskObjectShape> ColoredRect(double x0, double y0, double x1, double y1,
                                                 const CQN_Color& fill, int drawOrder);

/// The even-odd area of the closed paths of an object and its descendants,
/// curves finely flattened (exact for polygons), in square internal units.
double EnclosedArea(const CQN_VeskObject& object);
/// The summed length of all paths of an object and its descendants.
double TotalLength(const CQN_VeskObject& object);

/// A page root holding one layer.
struct PageFixture
{
    PageFixture();
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> object);

    CQN_VeskObjectRoot root;
    CQN_VeskObjectGroupFolder* layer = nullptr;
};

inline const CQN_Color kRed = CQN_Color::FromRgb(1, 0, 0);
inline const CQN_Color kBlue = CQN_Color::FromRgb(0, 0, 1);
