#pragma once
/// A path as drawing commands, for dialogs, printing and the cut builders that
/// want moves, lines and cubics rather than nodes. Points are internal units
/// (1/96 inch). `CQN_VeskPath::ToCommands` makes them; the caller owns them.

#include <array>

class CQN_VeskPathCommand
{
public:
    enum class Type { Move, Line, Cubic };

    virtual ~CQN_VeskPathCommand() = default;

    [[nodiscard]] Type GetType() const { return type_; }
    /// Points of the command: one for a move or a line; control, control, end
    /// for a cubic.
    [[nodiscard]] int PointCount() const { return type_ == Type::Cubic ? 3 : 1; }
    [[nodiscard]] double X(int i) const { return xy_[std::size_t(2 * i)]; }
    [[nodiscard]] double Y(int i) const { return xy_[std::size_t(2 * i + 1)]; }
    /// The point the command ends at.
    [[nodiscard]] double EndX() const { return X(PointCount() - 1); }
    [[nodiscard]] double EndY() const { return Y(PointCount() - 1); }

protected:
    CQN_VeskPathCommand(Type type, std::array<double, 6> xy) : type_(type), xy_(xy) {}

private:
    Type type_;
    std::array<double, 6> xy_;
};

class CQN_VeskPathCommandMove : public CQN_VeskPathCommand
{
public:
    CQN_VeskPathCommandMove(double x, double y) : CQN_VeskPathCommand(Type::Move, {x, y, 0, 0, 0, 0}) {}
};

class CQN_VeskPathCommandLine : public CQN_VeskPathCommand
{
public:
    CQN_VeskPathCommandLine(double x, double y) : CQN_VeskPathCommand(Type::Line, {x, y, 0, 0, 0, 0}) {}
};

class CQN_VeskPathCommandCubic : public CQN_VeskPathCommand
{
public:
    CQN_VeskPathCommandCubic(double x1, double y1, double x2, double y2, double x3, double y3)
        : CQN_VeskPathCommand(Type::Cubic, {x1, y1, x2, y2, x3, y3})
    {
    }
};
