#pragma once
/// A rhinestone layout (object kind 11): round stones of one size laid along
/// the paths of a design object and, optionally, inside it in a pattern.
///
/// A layout lives in one of two roles:
/// - attached: the design object that carries `RhinestoneSettings` owns it
///   as its `rhinestone_shape`; the layout was built from that object (its
///   source, borrowed) and is rebuilt when the settings or the source change;
/// - standalone: an object of a page by itself, most often one stone broken
///   out of a layout (the single flag) or read from a project file.
///
/// The layout keeps its stones as squares in three lists (outline, fill and
/// a work list that the placement fills trial by trial). Every stone gets a
/// circular path; after a full build the paths move into two parts, one per
/// kind, which draw the stones with a tinted copy of the stone shape and give
/// the cut paths. Where stones go is decided by the path operations, which
/// register themselves through `RhinestonePlacement()` and call back into
/// `AddStone`; this class owns the stone store, the spacing rule and the
/// derived lengths the placement reads.
///
/// Units: stone squares, paths and the derived lengths are internal units
/// (1/96 inch); the settings hold millimetres; template offsets are inches.

#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CQN_VeskStone;
class CQN_VeskObjectRhinestone;
class CQN_VeskObjectRhinestonePart;

/// The square that encloses one stone.
struct RhinestoneStone
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    [[nodiscard]] double CentreX() const { return (x0 + x1) / 2; }
    [[nodiscard]] double CentreY() const { return (y0 + y1) / 2; }
};

using RhinestoneStoneList = std::vector<RhinestoneStone>;

/// Flags of `CQN_VeskObjectRhinestone::AddStone` and of the stone kinds.
enum RhinestoneStoneFlag : unsigned {
    StoneOutline = 0x1,
    StoneFill = 0x2,
    StoneWork = 0x4,         ///< into the work list
    StoneUnchecked = 0x10,   ///< without the spacing test
    StoneBlockedIsOk = 0x20, ///< a stone the spacing test refuses still answers true
};

/// The stone placement of the path operations; while empty, layouts build
/// no stones. Each entry places one kind and answers true.
struct CQN_VeskRhinestonePlacement
{
    std::function<bool(CQN_VeskObjectRhinestone&)> placeOutline;
    std::function<bool(CQN_VeskObjectRhinestone&)> placeFill;
};
CQN_VeskRhinestonePlacement& RhinestonePlacement();

class CQN_VeskObjectRhinestone : public CQN_VeskObjectShape
{
public:
    CQN_VeskObjectRhinestone();
    ~CQN_VeskObjectRhinestone() override;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectRhinestone>();
    }

    // --- The stone store --------------------------------------------------------

    /// Adds a stone centred on (x, y) (RhinestoneStoneFlag). The target is
    /// the work list with StoneWork, else the outline list for StoneOutline,
    /// else the fill list. The radius is the fill stones' when the flags hold
    /// StoneFill without StoneOutline, else the outline stones'. False when
    /// the spacing test refuses the stone (true with StoneBlockedIsOk).
    bool AddStone(unsigned flags, double x, double y);
    /// Whether an existing stone of a list named by the flags lies within
    /// the clearance: the work list (StoneWork) and the outline list
    /// (StoneOutline) with the kind's clearance, the fill list (StoneFill)
    /// with the fill-list clearance; blocked when d <= D + C - 1.5.
    [[nodiscard]] bool IsStoneBlocked(unsigned flags, const RhinestoneStone& stone) const;
    /// The square of a stone that `AddStone` would add for the flags.
    [[nodiscard]] RhinestoneStone MakeStone(unsigned flags, double x, double y) const;
    /// The centre distance at or below which a stone of the flags' kind is
    /// refused by a stone of the list named (StoneWork, StoneOutline, StoneFill).
    [[nodiscard]] double BlockingDistance(unsigned flags, unsigned list) const;
    /// Whether a stone of the list named by the flags (outline or fill) lies
    /// close enough to the segment to refuse a stone anywhere on it.
    [[nodiscard]] bool HasStoneNearSegment(unsigned flags, double x0, double y0, double x1, double y1) const;
    /// Empties the list of one kind (StoneWork, StoneOutline or StoneFill).
    void ClearStoneList(unsigned kind);
    /// The list of one kind becomes a copy of `from`.
    void CopyStoneList(const RhinestoneStoneList& from, unsigned kind);
    /// Appends copies of the stones to the list of one kind, untested.
    void AppendStones(const RhinestoneStoneList& from, unsigned kind);

    [[nodiscard]] const RhinestoneStoneList& OutlineStones() const { return outlineStones_; }
    [[nodiscard]] const RhinestoneStoneList& FillStones() const { return fillStones_; }
    [[nodiscard]] const RhinestoneStoneList& WorkStones() const { return workStones_; }

    /// Outline + fill stones; the work list is not counted.
    [[nodiscard]] int GetStoneCount() const { return GetOutlineStoneCount() + GetFillStoneCount(); }
    [[nodiscard]] int GetOutlineStoneCount() const { return static_cast<int>(outlineStones_.size()); }
    [[nodiscard]] int GetFillStoneCount() const { return static_cast<int>(fillStones_.size()); }

    // --- Building ---------------------------------------------------------------

    /// Builds the layout for a design object: remembers it as the source,
    /// flattens its paths into the source copy, takes its appearance and
    /// places every stone. False, with no stones and no parts, when the
    /// source has no path.
    bool AttachToSource(CQN_VeskObject& source, const RhinestoneSettings& settings);
    /// Derives the lengths, places all stones, builds templates, paths and parts.
    void GenerateStones();
    /// Rebuilds the template of each kind named (StoneOutline, StoneFill) and
    /// re-adds that kind's stone paths. Nothing without a stone shape.
    void BuildStoneTemplates(unsigned kinds);
    /// Adds one stone's circle (four cubics, closed) to the path list.
    void AddStonePath(const RhinestoneStone& stone, bool fill);
    void BuildOutlinePart();
    void BuildFillPart();
    /// Recolours a template copy: every child that is not pure white takes
    /// the average of its colour and the target, per channel.
    static void TintStoneTemplate(CQN_VeskObject& stoneTemplate, const CQN_Color& colour);
    /// A one-stone fill layout centred on the origin.
    bool MakeSingleFillStone(const RhinestoneSettings& settings);
    /// A one-stone layout from one stone path of another layout (break apart,
    /// the project reader): its settings, and its colour of the path's kind.
    bool MakeSingleStoneFrom(const CQN_VeskObjectRhinestone* layout, const CQN_VeskPath* stonePath);

    // --- Operations of the design object -------------------------------------------

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    [[nodiscard]] bool IsCuttable() const override;
    void CollectCutPaths(CQN_VeskPathList& destination) override;
    void SetFillColor(const CQN_Color& color) override;
    void SetStrokeColor(const CQN_Color& color) override;
    void Scale(double sx, double sy, unsigned flags) override;
    void ApplyMatrix(const CQN_Matrix& m, unsigned flags) override;
    void SaveMatrix() override;
    void RestoreState(unsigned flags = 0) override;
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override;
    /// Standalone: the settings with one stone of their size at the layout's
    /// top left; a fill stone stays a fill stone while the fill is on.
    bool SetRhinestoneSettings(const RhinestoneSettings* settings, bool build) override;
    [[nodiscard]] RhinestoneSettings* GetRhinestoneSettings() const override;
    /// An attached layout is cut with its source's preset.
    [[nodiscard]] const CQN_VeskCutMaterialPreset* GetMaterialPreset() const override;
    /// Unless the flags hold 1 (moved only), builds again from the source;
    /// a standalone layout has none and stays as it is.
    void BuildRhinestones(int flags = 0) override;

    [[nodiscard]] virtual bool IsRhinestonePart() const { return false; }

    // --- State read by the placement, the parts and the users -----------------------

    [[nodiscard]] CQN_VeskObject* GetSourceCopy() const { return sourceCopy_.get(); }
    [[nodiscard]] CQN_VeskObject* GetSource() const { return source_; }
    [[nodiscard]] CQN_VeskObjectRhinestonePart* GetOutlinePart() const { return outlinePart_.get(); }
    [[nodiscard]] CQN_VeskObjectRhinestonePart* GetFillPart() const { return fillPart_.get(); }
    /// Appends copies of every stone path: the layout's own and then its
    /// parts', since a built layout keeps its stones in its parts only.
    void CopyStonePathsInto(CQN_VeskPathList& destination) const;
    [[nodiscard]] CQN_VeskObject* GetOutlineTemplate() const { return outlineTemplate_.get(); }
    [[nodiscard]] CQN_VeskObject* GetFillTemplate() const { return fillTemplate_.get(); }
    [[nodiscard]] bool IsSingle() const { return single_; }
    void SetSingle(bool value) { single_ = value; }

    /// Derived lengths (internal units), set by `GenerateStones`.
    double outlinePitch = 0; ///< diameter + spacing, before any reduction
    double fillPitch = 0;
    double outlineClearance = 0; ///< spacing, reduced by the tolerance when adjusting
    double fillClearance = 0;
    double outlineListClearance = 0;
    double fillListClearance = 0; ///< the scatter gap for the scatter pattern
    double outlineDiameter = 0;
    double fillDiameter = 0;
    /// Where each template goes relative to the first anchor of a stone path (inches).
    double outlineTemplateOffsetX = 0, outlineTemplateOffsetY = 0;
    double fillTemplateOffsetX = 0, fillTemplateOffsetY = 0;

protected:
    /// The stone shape of the settings, or null.
    [[nodiscard]] const CQN_VeskStone* Stone() const { return settings_.stone; }
    /// A fresh tinted clone of the stone shape, or null without one.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewTemplate(const CQN_Color& colour) const;
    /// Draws the own stone paths and their templates.
    void DrawStones(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument,
                    const CQN_Color* strokeArgument);
    /// Removes the own stone paths of one kind, keeping the other kind's.
    void RemoveStonePaths(bool fill);
    /// Derives the lengths from the settings.
    void DeriveLengths();

    mutable RhinestoneSettings settings_;
    std::unique_ptr<CQN_VeskObject> outlineTemplate_;
    std::unique_ptr<CQN_VeskObject> fillTemplate_;

private:
    /// A grid over one stone list, so that the spacing test looks only at
    /// the stones near a candidate. The lists change only by appending and
    /// emptying, so the index follows a list by its length.
    class StoneIndex
    {
    public:
        /// Whether a stone of the list has its centre within `limit` of (x, y).
        bool AnyWithin(const RhinestoneStoneList& list, double x, double y, double limit);
        /// Whether a stone of the list has its centre within `limit` of the segment.
        bool AnyNearSegment(const RhinestoneStoneList& list, double x0, double y0, double x1, double y1,
                            double limit);
        void Reset()
        {
            cells_.clear();
            indexed_ = 0;
        }

    private:
        void Sync(const RhinestoneStoneList& list);

        std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
        std::size_t indexed_ = 0;
    };

    RhinestoneStoneList& ListOf(unsigned kind);
    StoneIndex* IndexOf(unsigned kind);

    RhinestoneStoneList outlineStones_;
    RhinestoneStoneList fillStones_;
    RhinestoneStoneList workStones_;
    mutable StoneIndex workIndex_;
    mutable StoneIndex outlineIndex_;
    mutable StoneIndex fillIndex_;
    std::unique_ptr<CQN_VeskObjectRhinestonePart> outlinePart_;
    std::unique_ptr<CQN_VeskObjectRhinestonePart> fillPart_;
    std::unique_ptr<CQN_VeskObject> sourceCopy_;
    CQN_VeskObject* source_ = nullptr;
    bool single_ = false;
};

/// One kind of a built layout's stones: the paths of its outline or fill
/// stones and the template that draws over them. Its own stone lists stay
/// empty. It answers selection, cut style and material preset for its
/// owning layout (borrowed; null for a part on its own).
class CQN_VeskObjectRhinestonePart : public CQN_VeskObjectRhinestone
{
public:
    explicit CQN_VeskObjectRhinestonePart(CQN_VeskObjectRhinestone* owner = nullptr) : owner_(owner) {}

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectRhinestonePart>();
    }
    [[nodiscard]] bool IsRhinestonePart() const override { return true; }
    [[nodiscard]] bool IsSelected() const override;
    [[nodiscard]] bool IsCuttable() const override;
    int GetCutStyle(CutStyle& out) override;
    /// The owner's preset; without an owner the part's own.
    [[nodiscard]] const CQN_VeskCutMaterialPreset* GetMaterialPreset() const override;
    void SetFillColor(const CQN_Color& color) override;
    void SetStrokeColor(const CQN_Color& color) override;
    void CollectCutPaths(CQN_VeskPathList& destination) override;

    [[nodiscard]] CQN_VeskObjectRhinestone* GetOwner() const { return owner_; }

private:
    friend class CQN_VeskObjectRhinestone;
    /// Replaces the template of one kind by a new tinted clone, keeping the
    /// old one's place and size.
    void RetintTemplate(std::unique_ptr<CQN_VeskObject>& slot, const CQN_Color& colour);

    CQN_VeskObjectRhinestone* owner_;
};

/// The layout object of a design object, or null (also when its
/// `rhinestone_shape` is of another class).
[[nodiscard]] CQN_VeskObjectRhinestone* RhinestoneLayoutOf(const CQN_VeskObject& object);
