// A filled object with an open subpath, as the exporters' tests print and
// write it with "Never fill open paths" on and off.
#pragma once

#include "document/page/Page.h"
#include "foundation/color/Color.h"
#include "model/object/DrawFlags.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"

#include <memory>

/// Puts "Never fill open paths" back as it was when the test ends.
struct KeepNeverFillOpenPaths
{
    bool saved = DrawSettings().leaveOpenPathsUnfilled;
    ~KeepNeverFillOpenPaths() { DrawSettings().leaveOpenPathsUnfilled = saved; }
};

/// Whether the object holds a closed square beside its open triangle, the
/// setting, and whether the triangle's centroid is then filled, as the
/// canvas fills it.
struct OpenSubpathCase
{
    const char* name;
    bool withSquare;
    bool neverFillOpen;
    bool centroidFilled;
};

inline constexpr OpenSubpathCase kOpenSubpathCases[] = {{"open", false, true, false},
                                                        {"open-and-closed", true, true, false},
                                                        {"open-filled", false, false, true}};

/// Sets "Never fill open paths" as the case says and adds to the page the
/// open triangle (1, 1), (3, 1), (3, 3) inches, filled red and stroked black
/// 4 units wide, with the closed square (4, 1) to (5, 2) inches in the same
/// object where the case asks; the object added, or null if it is refused.
inline CQN_VeskObject* AddOpenSubpathCase(CQN_VeskPage& page, const OpenSubpathCase& c)
{
    DrawSettings().leaveOpenPathsUnfilled = c.neverFillOpen;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.MoveTo(96, 96);
    shape->path_list.LineTo(288, 96);
    shape->path_list.LineTo(288, 288);
    (void)shape->path_list.EndPath();
    if (c.withSquare)
        (void)shape->path_list.AddRect(4 * 96, 96, 5 * 96, 2 * 96);
    shape->UpdateVisualBounds();
    shape->SetFillType(FillType::Color);
    shape->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    shape->SetStrokeType(StrokeType::Color);
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    if (!shape->SetStrokeWidth(4))
        return nullptr;
    CQN_VeskObject* added = shape.get();
    return page.AddObject(std::move(shape)) ? added : nullptr;
}
