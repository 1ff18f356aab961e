#pragma once
/// The records of the HPGL family and their list. The list is more than a
/// store: as each finished path is added it works out the points a drag knife
/// must travel — every point pushed forward along the cut by the blade
/// offset, swivel arcs around corners and before a path that starts away
/// from the knife's direction, and the overcut — and it keeps the knife's
/// direction from path to path. The HPGL builder is its only writer; the
/// HPGL drivers walk it by type code.
///
/// Coordinates are device steps; angles are degrees.

#include "cutjobs/commands/CommandBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQN_VeskHpglCommandList;
class CQN_VeskHpglCommandBuilder;

/// Bit of CQN_VeskHpglPathPoint::flags on the first point of a pass.
inline constexpr std::int32_t kHpglPointPassStart = 0x1;

/// A point of a path record.
struct CQN_VeskHpglPathPoint
{
    double x = 0;
    double y = 0;
    std::int32_t flags = 0; ///< kHpglPointPassStart on the first point of a pass
    std::int32_t pass = 0;  ///< the pass number, meaningful with kHpglPointPassStart
};

/// A point of a swivel lead-in arc.
struct CQN_VeskHpglArcPoint
{
    double x = 0;
    double y = 0;
};

/// The family base: every record knows the list it was added to.
class CQN_VeskHpglCommand : public CQN_VeskCommandBase
{
public:
    /// The list the record was added to, borrowed; null until it was added,
    /// and for the lead-in records the list inserts itself.
    CQN_VeskHpglCommandList* owner = nullptr;
};

/// Shared Clone of the concrete records.
template <class Derived, CommandType Code>
class CQN_VeskHpglCommandOf : public CQN_VeskHpglCommand
{
public:
    static constexpr CommandType kType = Code;
    [[nodiscard]] std::unique_ptr<CQN_VeskCommandBase> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    [[nodiscard]] CommandType GetType() const override { return Code; }
};

/// Travel with the tool up (code 1).
class CQN_VeskHpglCommandMove : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandMove, CommandType::Move>
{
public:
    CQN_VeskHpglCommandMove() = default;
    CQN_VeskHpglCommandMove(double px, double py) : x(px), y(py) {}
    double x = 0;
    double y = 0;
};

/// One path to cut (code 2): the input points as the builder received them
/// and the output points the list computed from them when it was added.
class CQN_VeskHpglCommandCutPath : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandCutPath, CommandType::CutPath>
{
public:
    std::vector<CQN_VeskHpglPathPoint> output;
    std::vector<CQN_VeskHpglPathPoint> input;
    bool closed = false;
    /// Built in pierce mode: every input point is a stab.
    bool pierce = false;
};

/// A swivel lead-in (code 5): tool up to the first point, then cut through
/// the others, so that the knife turns before it enters the path.
class CQN_VeskHpglCommandCutLineStart
    : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandCutLineStart, CommandType::CutLineStart>
{
public:
    CQN_VeskHpglArcPoint start;
    CQN_VeskHpglArcPoint end;
    CQN_VeskHpglArcPoint centre;
    double radius = 0;
    /// From the start angle towards the end angle, the end point last.
    std::vector<CQN_VeskHpglArcPoint> points;
};

/// A record that carries nothing but its code: the actions and the brackets.
template <CommandType Code>
class CQN_VeskHpglCommandMarker : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandMarker<Code>, Code>
{
};
using CQN_VeskHpglCommandCutActionDraw = CQN_VeskHpglCommandMarker<CommandType::ActionDraw>;
using CQN_VeskHpglCommandCutActionCut = CQN_VeskHpglCommandMarker<CommandType::ActionCut>;
using CQN_VeskHpglCommandCutActionScore = CQN_VeskHpglCommandMarker<CommandType::ActionScore>;
using CQN_VeskHpglCommandCutBeginBlackout = CQN_VeskHpglCommandMarker<CommandType::BeginBlackout>;
using CQN_VeskHpglCommandCutEndBlackout = CQN_VeskHpglCommandMarker<CommandType::EndBlackout>;
using CQN_VeskHpglCommandCutBeginPierce = CQN_VeskHpglCommandMarker<CommandType::BeginPierce>;
using CQN_VeskHpglCommandCutEndPierce = CQN_VeskHpglCommandMarker<CommandType::EndPierce>;
using CQN_VeskHpglCommandCutActionFlexCutSumma = CQN_VeskHpglCommandMarker<CommandType::ActionFlexCutSumma>;
using CQN_VeskHpglCommandCutActionFlexCutDorsk = CQN_VeskHpglCommandMarker<CommandType::ActionFlexCutDorsk>;
using CQN_VeskHpglCommandCutActionCreasing = CQN_VeskHpglCommandMarker<CommandType::ActionCreasing>;

/// A record that carries one number: the colour (0x00BBGGRR), the z depth or
/// the pass count of the following paths.
template <CommandType Code>
class CQN_VeskHpglCommandValue : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandValue<Code>, Code>
{
public:
    CQN_VeskHpglCommandValue() = default;
    explicit CQN_VeskHpglCommandValue(std::int32_t v) : value(v) {}
    std::int32_t value = 0;
};
using CQN_VeskHpglCommandSetColor = CQN_VeskHpglCommandValue<CommandType::SetColor>;
using CQN_VeskHpglCommandSetZDepth = CQN_VeskHpglCommandValue<CommandType::SetZDepth>;
using CQN_VeskHpglCommandMultiCutPass = CQN_VeskHpglCommandValue<CommandType::MultiCutPass>;

/// An image to engrave (code 19); the object is borrowed.
class CQN_VeskHpglCommandEngraveImage
    : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandEngraveImage, CommandType::EngraveImage>
{
public:
    CQN_VeskHpglCommandEngraveImage() = default;
    explicit CQN_VeskHpglCommandEngraveImage(CQN_VeskObject* o) : object(o) {}
    CQN_VeskObject* object = nullptr;
};

/// The material preset of the following paths (code 26), borrowed.
class CQN_VeskHpglCommandMaterialPreset
    : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandMaterialPreset, CommandType::MaterialPreset>
{
public:
    CQN_VeskHpglCommandMaterialPreset() = default;
    explicit CQN_VeskHpglCommandMaterialPreset(CQN_VeskCutMaterialPreset* p) : preset(p) {}
    CQN_VeskCutMaterialPreset* preset = nullptr;
};

/// The tool data of the following paths (code 27), borrowed.
class CQN_VeskHpglCommandCutToolData
    : public CQN_VeskHpglCommandOf<CQN_VeskHpglCommandCutToolData, CommandType::CutToolData>
{
public:
    CQN_VeskHpglCommandCutToolData() = default;
    explicit CQN_VeskHpglCommandCutToolData(CQN_VeskCutterSettingsToolData* t) : toolData(t) {}
    CQN_VeskCutterSettingsToolData* toolData = nullptr;
};

/// The list of the HPGL family, owned by its builder for one cut.
///
/// Invariants: the knife segment is the last one the knife travelled (its
/// direction is the knife's), starting as (0, 0) to (0, 1), 90 degrees; the
/// offsets change only with tool data records; `Clear` restarts the count of
/// paths added, so the first path after it is led in by a plain move.
class CQN_VeskHpglCommandList : public CQN_VeskCommandBaseList
{
public:
    /// The builder is borrowed; through it the list reads the model settings.
    /// Null is allowed for a list used on its own: compensation then follows
    /// the tool data alone.
    explicit CQN_VeskHpglCommandList(CQN_VeskHpglCommandBuilder* builder = nullptr) : builder_(builder) {}
    ~CQN_VeskHpglCommandList() override = default;

    void Clear() override;
    /// Appends one record, processing it first: a tool data record sets the
    /// offsets, a path record gets its output points and may be preceded by a
    /// lead-in. A null record is ignored.
    void Add(std::unique_ptr<CQN_VeskHpglCommand> record);
    /// Truncates every coordinate of the moves, the output points and the
    /// lead-in arc points, and mirrors those of the axes asked for.
    void Mirror(bool mirrorY, bool mirrorX, double centreX, double centreY);

    /// Receives each record of a streamed list, in the order of the list.
    using RecordSink = std::function<void(const CQN_VeskCommandBase&)>;
    /// From here on the list keeps a record only until no later record can
    /// change it: each path hands it and everything before it to the sink
    /// and frees them, so a job of any size holds a few records at a time.
    /// With a mirror given, each record is placed as `Mirror` places it
    /// before the sink sees it. An empty sink keeps every record again.
    void StreamTo(RecordSink sink);
    void StreamTo(RecordSink sink, bool mirrorY, bool mirrorX, double centreX, double centreY);
    /// Receives each record of a streamed list to keep, in the order of the
    /// list: a receiver that sends the records on another thread.
    using RecordTaker = std::function<void(std::unique_ptr<CQN_VeskCommandBase>)>;
    /// As `StreamTo`, but the taker owns each record once it is final; it may
    /// give path records back through `KeepSpare` for later paths.
    void HandTo(RecordTaker taker, bool mirrorY, bool mirrorX, double centreX, double centreY);
    /// Hands the records still held to the sink or the taker.
    void FlushToSink();
    /// An empty path record for the builder's next path: one the sink or the
    /// taker is done with, with the room of its points kept, or a new one.
    [[nodiscard]] std::unique_ptr<CQN_VeskHpglCommandCutPath> TakeEmptyPath();
    /// Keeps a path record that a taker is done with for a later path.
    void KeepSpare(std::unique_ptr<CQN_VeskHpglCommandCutPath> path);

    [[nodiscard]] double BladeOffset() const { return bladeOffset_; }
    [[nodiscard]] double Overcut() const { return overcut_; }
    [[nodiscard]] int PathsAdded() const { return pathsAdded_; }
    [[nodiscard]] const CQN_VeskHpglArcPoint& KnifeFrom() const { return knifeFrom_; }
    [[nodiscard]] const CQN_VeskHpglArcPoint& KnifeTo() const { return knifeTo_; }

    /// The overcut style of the model: 1 extends both ends of every path, any
    /// other value re-cuts the start of a closed path. The catalogue gives
    /// every model style 0.
    std::int32_t overcutStyle = 0;

private:
    void ApplyToolData(const CQN_VeskCutterSettingsToolData* toolData);
    void ProcessPath(CQN_VeskHpglCommandCutPath& path);
    void ChooseStart(CQN_VeskHpglCommandCutPath& path, double knifeDirection) const;
    void ApplyOvercut(CQN_VeskHpglCommandCutPath& path) const;
    void ComputeOutput(CQN_VeskHpglCommandCutPath& path) const;
    void LeadIn(const CQN_VeskHpglCommandCutPath& path, double knifeDirection);

    /// How a mirror places the points of the records.
    struct Placement
    {
        bool mirrorY = false;
        bool mirrorX = false;
        double centreX = 0;
        double centreY = 0;
    };
    static void Place(CQN_VeskCommandBase& record, const Placement& placement);

    [[maybe_unused]] CQN_VeskHpglCommandBuilder* builder_; // the builder that made the list; not read yet
    RecordSink sink_;
    RecordTaker taker_;
    /// Path records the sink or the taker is done with, kept for the next
    /// paths; a few at most.
    std::vector<std::unique_ptr<CQN_VeskHpglCommandCutPath>> spares_;
    Placement streamPlacement_;
    bool placeStreamed_ = false;
    CQN_VeskHpglArcPoint knifeFrom_{0, 0};
    CQN_VeskHpglArcPoint knifeTo_{0, 1};
    std::int32_t pathsAdded_ = 0;
    double bladeOffset_ = 28.0;
    double overcut_ = 56.0;
    bool bladeOffsetOn_ = true;
    bool overcutOn_ = true;
};
