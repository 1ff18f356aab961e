#pragma once
/// The intermediate command list between a cut job's ordered paths and the
/// bytes a cutter receives. A builder, one class per protocol family, takes
/// the paths through the fixed interface of CQN_VeskCommandBuilderBase and
/// appends typed records to a list that it owns; the family's driver walks
/// the list and translates each record by its type code, never by its class.
///
/// Every coordinate in a record or a builder call is in device steps of the
/// current cutter model, already passed through the registration-mark
/// correction and mapped onto the machine's axes (CQN_VeskCutPointMapping).
/// Records own their point arrays; they never own the design objects, presets
/// or tool data they point at, which belong to the cut job and the catalogue
/// and outlive the list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CQN_DebugLog;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutterSettings;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskObject;
struct CQN_VeskCutPointMapping;

/// Type codes of the records derived from CQN_VeskCommandBase. The HPGL and
/// Silhouette families share this numbering; codes 6 to 9 and 20 belong to no
/// record, and an HPGL list never holds 3, 4 or 10.
enum class CommandType : std::int32_t {
    None = 0,
    Move = 1,               ///< travel with the tool up
    CutPath = 2,            ///< cut through the path's output points (HPGL)
    CutLine = 3,            ///< one straight cut (Silhouette)
    CutCurve = 4,           ///< one cubic cut (Silhouette)
    CutLineStart = 5,       ///< swivel lead-in arc before a path (HPGL)
    EndCut = 10,            ///< end of one path (Silhouette)
    ActionDraw = 11,        ///< the following paths are drawn with the pen
    ActionCut = 12,         ///< ... cut
    ActionScore = 13,       ///< ... scored
    BeginBlackout = 14,     ///< opens a path that lies inside another path of its object
    EndBlackout = 15,       ///< closes it
    BeginPierce = 16,       ///< opens a pierce path: every point is a stab
    EndPierce = 17,         ///< closes it
    SetColor = 18,          ///< colour of the following paths
    EngraveImage = 19,      ///< an image to engrave
    SetZDepth = 21,         ///< z depth of the following paths
    MultiCutPass = 22,      ///< number of passes of the following paths
    ActionFlexCutSumma = 23, ///< FlexCut in the Summa manner
    ActionFlexCutDorsk = 24, ///< FlexCut in the DORSK manner
    ActionCreasing = 25,    ///< creased
    MaterialPreset = 26,    ///< material preset of the following paths
    CutToolData = 27,       ///< tool data of the following paths
};

/// A record of the shared numbering. The base itself answers code 0.
class CQN_VeskCommandBase
{
public:
    CQN_VeskCommandBase() = default;
    virtual ~CQN_VeskCommandBase() = default;
    CQN_VeskCommandBase(const CQN_VeskCommandBase&) = default;
    CQN_VeskCommandBase& operator=(const CQN_VeskCommandBase&) = default;

    /// A new record of the same class with the same payload.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskCommandBase> Clone() const = 0;
    [[nodiscard]] virtual CommandType GetType() const { return CommandType::None; }
};

/// The record of a list cast to its class once its type code is known.
template <class Record>
[[nodiscard]] const Record& CommandAs(const CQN_VeskCommandBase& record)
{
    return static_cast<const Record&>(record);
}
template <class Record>
[[nodiscard]] Record& CommandAs(CQN_VeskCommandBase& record)
{
    return static_cast<Record&>(record);
}

/// The records of one family in the order of addition. The list owns them.
class CQN_VeskCommandBaseList
{
public:
    CQN_VeskCommandBaseList() = default;
    virtual ~CQN_VeskCommandBaseList() = default;
    CQN_VeskCommandBaseList(const CQN_VeskCommandBaseList&) = delete;
    CQN_VeskCommandBaseList& operator=(const CQN_VeskCommandBaseList&) = delete;

    /// Deletes every record; the list is empty and has no last record.
    virtual void Clear();

    [[nodiscard]] std::size_t Count() const { return records_.size(); }
    [[nodiscard]] bool IsEmpty() const { return records_.empty(); }
    [[nodiscard]] const CQN_VeskCommandBase& At(std::size_t index) const { return *records_[index]; }
    [[nodiscard]] CQN_VeskCommandBase& At(std::size_t index) { return *records_[index]; }
    /// The most recently added record that became last, or null.
    [[nodiscard]] CQN_VeskCommandBase* Last() const { return last_; }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskCommandBase>>& Records() const { return records_; }

protected:
    /// Appends the record; with `becomesLast` it becomes the last record.
    CQN_VeskCommandBase* Append(std::unique_ptr<CQN_VeskCommandBase> record, bool becomesLast = true);

    std::vector<std::unique_ptr<CQN_VeskCommandBase>> records_;
    CQN_VeskCommandBase* last_ = nullptr;
};

/// A box by its extremes, device steps.
struct CQN_VeskCommandBounds
{
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

/// The receiving end of a cut: the sorter streams each job's paths into it
/// (PathUSBCommands) and the driver reads the family's list afterwards. A
/// builder lives for one cut; `Begin` starts an empty list, `Reset` and the
/// destructor delete the records. The base does nothing but keep the tool
/// data it was given, so a family overrides what its protocol needs.
///
/// Calling order during a cut: `Begin`; per job entry an action, the tool
/// data and preset, then the paths; after the last job `Mirror` with the job
/// list's horizontal and vertical choices, then `GetCommandCount` and
/// `GetBounds`.
class CQN_VeskCommandBuilderBase
{
public:
    /// The settings of the current cutter model are borrowed for the cut.
    explicit CQN_VeskCommandBuilderBase(CQN_VeskCutterSettings* settings) : settings_(settings) {}
    virtual ~CQN_VeskCommandBuilderBase() = default;
    CQN_VeskCommandBuilderBase(const CQN_VeskCommandBuilderBase&) = delete;
    CQN_VeskCommandBuilderBase& operator=(const CQN_VeskCommandBuilderBase&) = delete;

    virtual void Reset() {}
    /// Starts an empty list; true.
    [[nodiscard]] virtual bool Begin() { return true; }
    virtual void BeginBlackout() {}
    virtual void EndBlackout() {}
    virtual void BeginPierce() {}
    virtual void EndPierce() {}
    virtual void SetColor(std::int32_t color) { (void)color; }
    /// An image to engrave; the mapping converts its nodes for the bounds.
    virtual void EngraveImage(CQN_VeskObject* object, const CQN_VeskCutPointMapping& mapping)
    {
        (void)object;
        (void)mapping;
    }
    virtual void MultiCutPass(std::int32_t passes) { (void)passes; }
    /// Notes the start of a pass at the last point; true once it could.
    [[nodiscard]] virtual bool MarkPassStart(std::int32_t pass)
    {
        (void)pass;
        return false;
    }
    virtual void SetZDepth(std::int32_t depth) { (void)depth; }
    virtual void SetMaterialPreset(CQN_VeskCutMaterialPreset* preset) { (void)preset; }
    /// Makes the tool data current; the first one given stays the first for
    /// the builder's whole life, across `Begin`.
    virtual void SetToolData(CQN_VeskCutterSettingsToolData* toolData);
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetFirstToolData() const { return firstToolData_; }
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetCurrentToolData() const { return currentToolData_; }
    virtual void ActionDraw() {}
    virtual void ActionCut() {}
    virtual void ActionScore() {}
    virtual void ActionFlexCutSumma() {}
    virtual void ActionFlexCutDorsk() {}
    virtual void ActionCreasing() {}
    virtual void MoveTo(double x, double y)
    {
        (void)x;
        (void)y;
    }
    /// A straight cut from the previous point (x0, y0) to (x1, y1).
    virtual void LineTo(double x0, double y0, double x1, double y1)
    {
        (void)x0, (void)y0, (void)x1, (void)y1;
    }
    /// A cubic from (x0, y0) through the controls (x1, y1), (x2, y2) to (x3, y3).
    virtual void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
    {
        (void)x0, (void)y0, (void)x1, (void)y1, (void)x2, (void)y2, (void)x3, (void)y3;
    }
    virtual void EndPath(bool closed) { (void)closed; }
    /// Mirrors the list about a point; each family maps the two flags onto
    /// its own axes.
    virtual void MirrorAbout(bool first, bool second, double centreX, double centreY)
    {
        (void)first, (void)second, (void)centreX, (void)centreY;
    }
    /// Mirrors the list about the centre of the bounds when a flag is set.
    virtual void Mirror(bool first, bool second) { (void)first, (void)second; }
    [[nodiscard]] virtual int GetCommandCount() const { return 0; }
    [[nodiscard]] const CQN_VeskCommandBounds& GetBounds() const { return bounds_; }

    [[nodiscard]] CQN_VeskCutterSettings* GetSettings() const { return settings_; }
    [[nodiscard]] bool InPierceMode() const { return pierceMode_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* GetMaterialPreset() const { return materialPreset_; }

    /// When true the HPGL curve flattening takes its step from the model's
    /// curve quality, when false from its resolution. The sorter clears it
    /// while a draw entry's paths stream.
    bool curveStepFromQuality = true;
    /// The per-cut text log, or null; the sorter sets it before each entry.
    CQN_DebugLog* log = nullptr;

protected:
    /// Widens the bounds by a point: the first point (point count 0) sets all
    /// four; the point count grows.
    void WidenBounds(double x, double y);
    /// Widens the bounds by a box as if it were one point.
    void WidenBounds(const CQN_VeskCommandBounds& box);

    CQN_VeskCutterSettings* settings_;
    CQN_VeskCommandBounds bounds_;
    /// Points taken into the bounds; while 0 the next point sets them.
    std::int32_t pointCount_ = 0;
    bool pierceMode_ = false;
    CQN_VeskCutMaterialPreset* materialPreset_ = nullptr;
    CQN_VeskCutterSettingsToolData* firstToolData_ = nullptr;
    CQN_VeskCutterSettingsToolData* currentToolData_ = nullptr;
};

/// The box used by the Silhouette and Graphtec builders until a point arrives.
inline constexpr CQN_VeskCommandBounds kEmptyCommandBounds{9999999.0, 9999999.0, -9999999.0, -9999999.0};

/// Plain min-max widening of a box started as kEmptyCommandBounds.
void ExtendCommandBounds(CQN_VeskCommandBounds& bounds, double x, double y);

/// The whole samples that a curve needing `pieces` gets. A curve read from a
/// file may be of any length: the count stays within a million, and a length
/// that is not a number (or is infinite) gives none.
[[nodiscard]] int BoundedSampleCount(double pieces);

/// A measured curve length with the margin its single-precision chords may
/// fall short by: what thresholds on the true length compare.
[[nodiscard]] double WithChordMargin(double length);

/// The whole steps of `step` in a measured curve length, as BoundedSampleCount.
/// The length is a sum of single-precision chords and falls a few parts in
/// ten million short of the true one, so a curve of a whole number of steps
/// counts that number, not one fewer.
[[nodiscard]] int MeasuredSampleCount(double length, double step);
