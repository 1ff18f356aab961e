#pragma once
/// The jigsaw puzzle generator: one shape ready to cut, holding the border
/// (square or rounded corners) and the cut lines between the pieces, every
/// piece edge carrying a knob of random shape. The draws come from the
/// generator its owner lends it (the dialog seeds one from the clock, so
/// every run gives a different puzzle; tests pass a fixed seed).

#include "foundation/geometry/CubicBezier.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class CQN_VeskObjectShape;

struct PuzzleSettings
{
    double width = 12;        ///< inches
    double height = 12;       ///< inches
    double cornerRadius = 0;  ///< inches; 0 gives square corners
    std::int32_t rows = 2;
    std::int32_t columns = 2;
    double variance = 10.0;   ///< shown by the dialog; the jitter fields decide
    double columnJitter = 0.5; ///< tenths of a piece width by which vertical cuts move
    double rowJitter = 0.5;    ///< tenths of a piece height by which horizontal cuts move
};

class PuzzleGenerator
{
public:
    /// One cut line: cubic segments end to end.
    using CutLine = std::vector<CQN_CubicBezier>;

    /// Borrows the generator for its lifetime.
    explicit PuzzleGenerator(std::mt19937& random) : random_(random) {}

    /// The puzzle for the settings, owned by the caller.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> Generate(const PuzzleSettings& settings);

    /// The knob line of one vertical bump line: each bump becomes a knob.
    void AddVerticalKnobs(const CutLine& bumpLine);
    /// The same for a horizontal bump line (the vertical construction transposed).
    void AddHorizontalKnobs(const CutLine& bumpLine);
    /// The border and the knob lines as one black-stroked, unfilled shape.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildShape() const;

    [[nodiscard]] const std::vector<CutLine>& VerticalKnobLines() const { return verticalKnobs_; }
    [[nodiscard]] const std::vector<CutLine>& HorizontalKnobLines() const { return horizontalKnobs_; }

private:
    CutLine KnobLine(const CutLine& bumpLine, double pieceSize) const;
    std::mt19937& random_;

    PuzzleSettings settings_;
    double pieceWidth_ = 0;  ///< internal units
    double pieceHeight_ = 0;
    std::vector<CutLine> verticalBumps_, horizontalBumps_;
    std::vector<CutLine> verticalKnobs_, horizontalKnobs_;
};
