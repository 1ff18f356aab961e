#pragma once
/// One pass of the cutter: the design objects cut or drawn with one set of
/// tool parameters, for one colour, material preset, pen or tile. The job
/// list owns its jobs and makes them; drivers read a job's cut shapes, tool
/// data, kind, flags, pen, preset, name, tile rectangle and colour key.
///
/// A job borrows its design objects; it owns its pen, its copy of a material
/// preset, its tool data and its extra objects. The shapes cropped for it
/// live in the job list's version table and go when the job goes.

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"
#include "model/path/Bounds.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

class CQN_Image;
class CQN_VeskCutJobList;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutter;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskObject;
class Pen;

/// Bits of `CQN_VeskCutJob::flags`.
enum CutJobFlag : std::int32_t {
    CutJobColor = 0x1,     ///< one colour group's objects
    CutJobMaterial = 0x2,  ///< one material group's objects
    CutJobChained = 0x8,   ///< runs together with the next job
    CutJobTwoHolder = 0x10, ///< a second holder's objects merged in
};

/// Kinds of job.
enum class CutJobKind : std::int32_t { Cut = 0, Draw = 1 };

/// Bits of `CopyValuesFrom`.
enum CutJobValue : unsigned {
    CutJobValueKind = 0x1,
    CutJobValueFlags = 0x2,
    CutJobValueHolder = 0x4,
    CutJobValueColor = 0x8,
    CutJobValuePreset = 0x10,
    CutJobValueToolData = 0x20,
    CutJobValuePen = 0x40,
    CutJobValueName = 0x80,
};

/// Flags of `CollectCutShapes`, beside the CutShapeFlag bits.
inline constexpr unsigned kCollectGiveToolData = 0x20;

class CQN_VeskCutJob
{
public:
    explicit CQN_VeskCutJob(CutJobKind kind = CutJobKind::Cut);
    ~CQN_VeskCutJob();
    CQN_VeskCutJob(const CQN_VeskCutJob&) = delete;
    CQN_VeskCutJob& operator=(const CQN_VeskCutJob&) = delete;

    /// Kind, flags, holder, tile, pen, preset, name, colour and the object
    /// list; tool data, extra objects, colour source and owner stay default.
    [[nodiscard]] std::unique_ptr<CQN_VeskCutJob> Clone() const;
    /// Copies the values of the CutJobValue bits.
    void CopyValuesFrom(const CQN_VeskCutJob& other, unsigned mask);
    /// A copy of the pen whose holder is the job's; null removes the pen.
    void SetPen(const Pen* pen);
    /// A copy of the preset; null removes it.
    void SetMaterialPreset(const CQN_VeskCutMaterialPreset* preset);
    /// Copies of the tool data; null removes them.
    void SetCutToolData(const CQN_VeskCutterSettingsToolData* toolData);
    void SetDrawToolData(const CQN_VeskCutterSettingsToolData* toolData);

    /// The union of the objects' boxes, empty boxes skipped; false when none.
    bool GetBounds(CQN_VeskBounds& box) const;
    /// The cut shape of each object that has one, in order. With
    /// kCollectGiveToolData the job makes the tool data each shape (and each
    /// extra object) is cut with; `ShapeToolData` answers it.
    void CollectCutShapes(std::vector<CQN_VeskObject*>& out, unsigned flags);
    /// The tool data the job made for a shape, or null. Shapes cut with
    /// equal data share one copy.
    [[nodiscard]] CQN_VeskCutterSettingsToolData* ShapeToolData(const CQN_VeskObject* shape) const;
    /// Removes the objects whose cut shape draws with that tool number (any
    /// with -1), appending them to `out` when given.
    void TakeDrawObjects(std::int32_t tool, std::vector<CQN_VeskObject*>* out);
    /// Deletes the extra objects and the versions cropped for this job.
    void ClearCutVersions();
    /// True when the next job runs together with this one.
    [[nodiscard]] bool ContinuesIntoNext() const;
    /// The number of following jobs that run together with this one.
    [[nodiscard]] int CountChainedJobs() const;
    /// Objects per catalogue preset of the current model; null counts the
    /// objects without a preset.
    void CountObjectsByMaterialPreset(std::map<CQN_VeskCutMaterialPreset*, int>& counts, CQN_VeskCutter& cutter) const;

    /// Paints the job's colour into the image (24 or 32 bits; others stay as
    /// they are): the fill or stroke colour of its first object that is not
    /// a colour-layer key, or white with a red diagonal for no colour.
    void DrawSwatch(CQN_Image& image) const;

    [[nodiscard]] bool Has(CutJobFlag flag) const { return (flags & flag) != 0; }

    std::vector<CQN_VeskObject*> objects;
    /// Shapes owned by the job and cut after its objects.
    std::vector<std::unique_ptr<CQN_VeskObject>> extraObjects;
    std::int32_t flags = 0;
    std::int32_t holder = 0;
    std::int32_t tileRect[4] = {0, 0, 0, 0}; ///< x0, y0, x1, y1, internal units
    bool isTile = false;
    std::unique_ptr<Pen> pen;
    std::unique_ptr<CQN_VeskCutMaterialPreset> materialPreset;
    CutJobKind kind;
    CQN_WideString name;
    std::unique_ptr<CQN_VeskCutterSettingsToolData> cutToolData;
    std::unique_ptr<CQN_VeskCutterSettingsToolData> drawToolData;
    /// The job dialog stored the values the user chose for this job in its
    /// tool data: the whole job, machine settings included, is cut with them.
    bool toolDataChosen = false;
    std::int32_t colorSource = 0; ///< 0 the colour key is a fill colour, 1 a stroke colour
    CQN_Color colorKey;
    /// A job whose versions the objects may use when this one has none; borrowed.
    CQN_VeskCutJob* linkedJob = nullptr;
    CQN_VeskCutJobList* owner = nullptr;
    /// Tool data of the cut shapes, kept here so that the design stays as it
    /// is; borrowed from `sharedToolData`.
    std::unordered_map<const CQN_VeskObject*, CQN_VeskCutterSettingsToolData*> shapeToolData;
    /// One copy for each source and catalogue preset that the shapes are cut
    /// with: a large job of plain shapes holds one, not one per shape.
    struct SharedToolData
    {
        const CQN_VeskCutterSettingsToolData* source = nullptr;
        const CQN_VeskCutMaterialPreset* catalogue = nullptr;
        std::unique_ptr<CQN_VeskCutterSettingsToolData> data;
    };
    std::vector<SharedToolData> sharedToolData;

private:
    /// Files the tool data one shape is cut with.
    void GiveToolData(CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset);
};

/// Both extents exactly 0.
[[nodiscard]] inline bool IsEmptyBox(const CQN_VeskBounds& box)
{
    return box.x1 == box.x0 && box.y1 == box.y0;
}
void UniteBounds(CQN_VeskBounds& box, const CQN_VeskBounds& other);
