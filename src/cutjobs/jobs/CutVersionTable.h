#pragma once
/// What one cut makes of the design objects: weld unions, shapes clipped to
/// the cut area, dash copies and the versions cropped for single jobs. The
/// table owns every such shape and answers, for a design object, the shape
/// that stands for it in a job. Cutting never writes these into the design:
/// the same design and settings give the same table, and a shape lives only
/// as long as the table (or, for a job's version, its job).
///
/// The job list owns one table through its pre-processor; the other users of
/// a pre-processor (preview, printing, export) own theirs.

#include <cstdint>
#include <memory>
#include <unordered_map>

class CQN_VeskCutJob;
class CQN_VeskObject;

/// Flags of `CQN_VeskCutVersionTable::CutShape`.
enum CutShapeFlag : unsigned {
    CutShapeSkipPrintCutCut = 0x2,   ///< nothing for cut style 3
    CutShapeSkipPrintCutPrint = 0x4, ///< nothing for cut style 4
    CutShapeSkipDraw = 0x40,         ///< nothing for cut style 1
};

class CQN_VeskCutVersionTable
{
public:
    /// The cut state of one object: a source of the page, or a shape the
    /// table made (a weld union has a crop result and a dash copy of its own).
    struct State
    {
        std::unique_ptr<CQN_VeskObject> weldResult; ///< the union standing for a weld group
        bool weldSelf = false;                      ///< a weld group of one: the object stands for itself
        bool outside = false;                       ///< sticks out of the cut area
        std::unique_ptr<CQN_VeskObject> cropResult; ///< clipped to the cut area
        std::unique_ptr<CQN_VeskObject> dashCopy;   ///< the dashes of a dashed stroke
        std::unordered_map<const CQN_VeskCutJob*, std::unique_ptr<CQN_VeskObject>> jobVersions;
    };

    CQN_VeskCutVersionTable() = default;
    CQN_VeskCutVersionTable(const CQN_VeskCutVersionTable&) = delete;
    CQN_VeskCutVersionTable& operator=(const CQN_VeskCutVersionTable&) = delete;

    /// The state of an object, made empty when it has none yet.
    State& Of(const CQN_VeskObject* object) { return states_[object]; }
    [[nodiscard]] const State* Find(const CQN_VeskObject* object) const;

    /// Forgets every state and deletes every shape.
    void Clear() { states_.clear(); }
    void ClearWelds();
    void ClearCrops();
    void ClearDashes();
    /// The versions made for a job go with the job.
    void ForgetJob(const CQN_VeskCutJob* job);
    /// Registers the version an object has in a job; null removes it.
    void SetJobVersion(const CQN_VeskObject* object, const CQN_VeskCutJob* job, std::unique_ptr<CQN_VeskObject> shape);

    /// The shape that stands for the object in the job (null: none): the
    /// job's own version, or its linked job's; the crop result (or its dash
    /// copy) of an object outside the area; for a welded object its union
    /// (cropped, or its dash copy), itself for a group of one, else nothing;
    /// nothing for an excluded or uncut style; the dash copy; the object.
    /// A stand-in takes over the object's selection and drawing order.
    [[nodiscard]] CQN_VeskObject* CutShape(CQN_VeskObject* object, unsigned flags, const CQN_VeskCutJob* job) const;

private:
    [[nodiscard]] CQN_VeskObject* DashOrSelf(CQN_VeskObject* shape, const CQN_VeskObject& source) const;

    std::unordered_map<const CQN_VeskObject*, State> states_;
};
