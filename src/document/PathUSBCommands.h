#pragma once
/// Streams one path into a cut command builder. The builders live in the cut
/// job library above; they implement the small interface declared here, and
/// the cutter brand converts each node to device steps through its own.

#include <string_view>

class CQN_VeskPath;

/// What the streaming needs of a cutter brand: the mark transform of a
/// print-and-cut job and the machine's axes. Both work in place on a point in
/// internal units and leave device steps.
class CQN_VeskPathBrand
{
public:
    virtual ~CQN_VeskPathBrand() = default;
    virtual void TransformMarkPoint(double& x, double& y) const = 0;
    virtual void ToMachineAxes(double& x, double& y) const = 0;
};

/// The receiving end: a command builder of the cut job library. Points are
/// device steps.
class CQN_VeskPathCommandBuilder
{
public:
    virtual ~CQN_VeskPathCommandBuilder() = default;
    /// Null-safe log of the builder; the streaming writes one line per path.
    virtual void Log(std::string_view line) { (void)line; }
    /// False when `Log` would drop its line, so the line need not be made.
    [[nodiscard]] virtual bool IsLogging() const { return true; }
    /// The pass count of the builder's current tool data (1 when it has none).
    [[nodiscard]] virtual int CurrentPassCount() const = 0;
    virtual void BeginBlackout() = 0;
    virtual void EndBlackout() = 0;
    virtual void BeginPierce() = 0;
    virtual void EndPierce() = 0;
    virtual void MultiCutPass(int passes) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x0, double y0, double x1, double y1) = 0;
    virtual void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    /// True once the builder has noted the start of this pass.
    virtual bool MarkPassStart(int pass) = 0;
    virtual void EndPath(bool closed) = 0;
};

/// True at once for a path without nodes; false without a brand. Begins the
/// blackout for a path inside another and the pierce mode for a pierce path,
/// emits every pass and ends what it began.
[[nodiscard]] bool PathUSBCommands(const CQN_VeskPath& path, const CQN_VeskPathBrand* brand,
                                   CQN_VeskPathCommandBuilder& builder);
