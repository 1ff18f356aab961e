#pragma once
// A root holding shapes, with the shapes selected: the situation every
// effect dialog starts from.

#include "document/selection/Selection.h"
#include "effects/TranslateCurve.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

struct EffectScene
{
    CQN_VeskObjectRoot root;
    CQN_VeskSelection selection;
    std::vector<CQN_VeskObject*> shapes;

    /// A selected rectangle between two corners (internal units).
    CQN_VeskObject* AddRect(double x0, double y0, double x1, double y1, bool select = true)
    {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        s->GetPathList().AddRect(x0, y0, x1, y1);
        s->UpdateVisualBounds();
        return Add(std::move(s), select);
    }
    /// A selected open line between two points (internal units).
    CQN_VeskObject* AddLine(double x0, double y0, double x1, double y1)
    {
        return AddShape([&](CQN_VeskPathList& list) {
            list.MoveTo(x0, y0);
            list.LineTo(x1, y1);
            (void)list.EndPath(0);
        });
    }
    /// A selected shape whose paths the builder draws (internal units).
    CQN_VeskObject* AddShape(const std::function<void(CQN_VeskPathList&)>& build, bool select = true)
    {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        build(s->GetPathList());
        s->UpdateVisualBounds();
        return Add(std::move(s), select);
    }
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> object, bool select = true)
    {
        CQN_VeskObject* raw = object.get();
        root.AddChild(std::move(object));
        if (select)
            selection.Add(raw);
        shapes.push_back(raw);
        return raw;
    }
};

/// Gives the effect the scene's selection and applies it.
template <class Effect>
::testing::AssertionResult Applied(Effect& fx, EffectScene& scene)
{
    if (!fx.SetSource(&scene.selection, 0))
        return ::testing::AssertionFailure() << "the effect refused the selection";
    if (!fx.Apply())
        return ::testing::AssertionFailure() << "the effect did not apply";
    return ::testing::AssertionSuccess();
}

/// The image of one point under a mapper whose effect has been applied, so
/// that its reference rectangle and centre are set.
inline CQN_Point MapOne(CQN_VeskTranslateCurve& mapper, double x, double y)
{
    CQN_Point out;
    EXPECT_TRUE(mapper.MapPoint(x, y, out.x, out.y));
    return out;
}

inline void ExpectNear(const CQN_Point& p, double x, double y, double tolerance = 1e-6)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

/// True when every node of every path is finite.
inline bool AllFinite(const CQN_VeskPathList* list)
{
    if (!list)
        return true;
    for (std::size_t i = 0; i < list->GetCount(); ++i)
        for (const CQN_VeskPathNode& n : list->GetPath(i)->Nodes())
            if (!std::isfinite(n.x) || !std::isfinite(n.y))
                return false;
    return true;
}

/// The area that the closed paths of an object and its descendants enclose,
/// from every node (cubics cut into 64 chords each); each object's paths
/// count with their orientation, so holes that run the other way subtract.
inline double ExactArea(const CQN_VeskObject& object)
{
    double signedSum = 0;
    for (const auto& path : object.GetPathList().Paths()) {
        if (!path->closed)
            continue;
        std::vector<CQN_Point> points;
        const auto nodes = path->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].kind != PathNodeKind::Control || i == 0 || i + 2 >= nodes.size()) {
                if (nodes[i].kind != PathNodeKind::Control)
                    points.emplace_back(nodes[i].x, nodes[i].y);
                continue;
            }
            const CQN_Point p0(nodes[i - 1].x, nodes[i - 1].y), p1(nodes[i].x, nodes[i].y),
                p2(nodes[i + 1].x, nodes[i + 1].y), p3(nodes[i + 2].x, nodes[i + 2].y);
            for (int j = 1; j <= 64; ++j) {
                const double t = j / 64.0, u = 1 - t;
                points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
            }
            i += 2;
        }
        double sum = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CQN_Point& a = points[i];
            const CQN_Point& b = points[(i + 1) % points.size()];
            sum += a.x * b.y - b.x * a.y;
        }
        signedSum += sum / 2;
    }
    double area = std::fabs(signedSum);
    for (const auto& child : object.Children())
        area += ExactArea(*child);
    return area;
}
