#pragma once
/// The base of every group-like object (groups, layers, texts, group paths).
/// It owns its children; its appearance getters ask them in order and answer
/// a CommonValue (0 all equal, 1 no children, 2 mixed) with the first child's
/// value, and its setters reach every child.

#include "model/object/Object.h"

class CQN_VeskObjectGroup_Base : public CQN_VeskObject
{
public:
    [[nodiscard]] bool IsContainer() const override { return true; }
    /// Every member in order (`DrawMembers`); each member tests its own visibility.
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override
    {
        return DrawMembers(*this, context, flags, fillArgument, strokeArgument);
    }

    int GetFillColor(CQN_Color& out) override;
    void SetFillColor(const CQN_Color& color) override;
    int GetFillType(FillType& out) override;
    void SetFillType(FillType type) override;
    int GetStrokeColor(CQN_Color& out) override;
    void SetStrokeColor(const CQN_Color& color) override;
    int GetStrokeType(StrokeType& out) override;
    /// A group of a text on a path and its carrier styles the text alone;
    /// other groups style every member.
    void SetStyle(ObjectStyle value, bool rebuild) override;
    /// Mixed when the members differ.
    int GetStyle(ObjectStyle& out) const override;
    /// A group of a text on a path and its carrier gives the corners to the
    /// text alone; other groups give them to every member. The members are
    /// then placed again under the group's transform.
    void SetShadowType(ShadowType type, bool rebuild) override;
    /// The members' common corners (a CommonValue).
    int GetShadowType(ShadowType& out) const override;
    /// Every member takes the size and makes its shadow again.
    bool SetShadowSize(double inches) override;
    /// The members' common size (a CommonValue).
    int GetShadowSize(double& out) const override;
    /// Every member takes the miter limit and makes its shadow again; a
    /// negative one is refused and changes nothing.
    bool SetShadowValue(double value) override;
    /// The members' common miter limit (a CommonValue).
    int GetShadowValue(double& out) const override;
    void SetStrokeType(StrokeType type) override
    {
        for (auto& c : children)
            c->SetStrokeType(type);
    }
    void SetStrokePen(const Pen* pen) override
    {
        for (auto& c : children)
            c->SetStrokePen(pen);
    }
    /// The first member's gradient; mixed when another member has none or
    /// a different one.
    int GetGradient(CQN_VeskGradient*& out) const override;
    /// Every member takes the gradient, fitted to the same rectangle, so one
    /// gradient runs across the whole group. True when any member took it.
    bool SetGradient(const CQN_VeskGradient* gradient, const CQN_VeskBounds* rect = nullptr) override;
    /// Every member swaps its own fill and stroke.
    void SwapFillAndStroke() override
    {
        for (auto& c : children)
            c->SwapFillAndStroke();
    }
    int GetStrokeWidth(double& out) override;
    bool SetStrokeWidth(double width) override;
    int GetFillOpacity(double& out) override;
    bool SetFillOpacity(double opacity) override;
    int GetStrokeOpacity(double& out) override;
    bool SetStrokeOpacity(double opacity) override;
    int GetLineCap(StrokeCap& out) override;
    void SetLineCap(StrokeCap cap) override;
    int GetLineJoin(StrokeJoin& out) override;
    void SetLineJoin(StrokeJoin join) override;
    int GetMiterLimit(double& out) override;
    bool SetMiterLimit(double limit) override;
    int GetCutStyle(CutStyle& out) override;
    void SetCutStyle(CutStyle style) override;
    /// The template wrap-text option goes to every child.
    void SetOptionFlag(std::uint8_t value) override;
    /// A group or a text has no outline of its own: every member takes the
    /// settings and lays its own stones. False when no member built any.
    bool SetRhinestoneSettings(const RhinestoneSettings* settings, bool build) override;
    /// Likewise every member takes the lattice settings and builds its own lattice.
    bool SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build) override;
    /// And the line fill settings, each member filling its own outline.
    bool SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                             CQN_VeskObject* reference = nullptr) override;

    [[nodiscard]] int CountAnchorNodesOwn() override;
    [[nodiscard]] bool HitTestPrecise(double x, double y, unsigned flags = 0) override;

    /// Ids of objects this group refers to, kept for its readers and writers.
    std::vector<std::int32_t> referenced_ids;

protected:
    CQN_VeskObjectGroup_Base() = default;

    /// The text of a group that holds exactly a text on a path and its
    /// carrier; null for any other group.
    [[nodiscard]] CQN_VeskObject* PathTextMember() const;

    /// Every child gets the matrix; the rectangles are united once afterwards
    /// instead of once per child.
    void ApplyMatrixToEachChild(const CQN_Matrix& m, unsigned flags);
};
