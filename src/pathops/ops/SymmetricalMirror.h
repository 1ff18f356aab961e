#pragma once
/// The symmetrical mirror: makes a design symmetric about a straight axis.
/// Every path the axis crosses is cut there; the half on the kept side stays
/// and is joined with its mirror image into whole outlines. Paths wholly on
/// the kept side get a mirrored copy, paths wholly on the other side go, and
/// objects left without paths are removed. An optional centre line marks
/// the axis. The cutting is the knife's (`CQN_VeskPathSplitter`).

#include "pathops/ObjectUtilsBase.h"
#include "pathops/ObjectUtilsKnife.h"

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CQN_VeskObjectShape;

/// Which side of the axis is kept.
enum class MirrorMode : std::int32_t { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

struct MirrorSettings
{
    MirrorMode mode = MirrorMode::LeftToRight;
    std::uint8_t addCenterLine = 0; ///< "Add center line"
};

class CQN_VeskObjectUtilsSymmetricalMirror : public CQN_VeskObjectUtilsBase
{
public:
    /// Mirrors every source about the axis from p to q (inches): a vertical
    /// axis for the left and right modes, a horizontal one for the others.
    /// Answers the number of paths cut.
    int Mirror(const CQN_Point& pInches, const CQN_Point& qInches, const MirrorSettings& settings);

    /// Mirrors one object about the axis (internal units); answers how many
    /// of its paths the axis crosses. With `testOnly` nothing changes and
    /// the answer is 1 at the first crossed path.
    int MirrorObject(CQN_VeskObject* object, const CQN_Point& p, const CQN_Point& q, bool testOnly);

    /// The centre line over a mirrored shape: the axis between the shape's
    /// top and bottom (or left and right), stroked 2 wide and unfilled; null
    /// when the axis misses the shape.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildCenterLine(CQN_VeskObjectShape& shape) const;

private:
    [[nodiscard]] bool Vertical() const
    {
        return settings_.mode == MirrorMode::LeftToRight || settings_.mode == MirrorMode::RightToLeft;
    }
    [[nodiscard]] bool KeepsSideA() const
    {
        return settings_.mode == MirrorMode::LeftToRight || settings_.mode == MirrorMode::TopToBottom;
    }
    /// The source entry that named `from` names `to`.
    void RenameSource(const CQN_VeskObject* from, CQN_VeskObject* to);
    /// Copies of the paths reflected about the axis line.
    void AppendMirrored(const CQN_VeskPathList& from, CQN_VeskPathList& to) const;

    CQN_VeskPathSplitter splitter_;
    CQN_VeskReplaceBatch* batch_ = nullptr; ///< where results wait for their places while mirroring
    std::unordered_map<const CQN_VeskObject*, std::size_t> sourceAt_; ///< each source's entry while mirroring
    int objectCuts_ = 0;
    int totalCuts_ = 0;
    MirrorSettings settings_;
    CQN_Point p_, q_; ///< internal units
};
