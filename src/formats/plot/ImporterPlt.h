#pragma once
/// Reads plot files written for pen plotters and cutters (HPGL, with the
/// short pen commands of DMPL mixed in) and Graphtec GP-GL command files, and
/// turns their pen-down strokes into shapes: all strokes between two PG
/// commands form one shape with one subpath per pen-down run, and a TC
/// command opens a named group for the shapes that follow. One importer
/// serves one import; the caller owns the result.
///
/// HPGL is read as plotters read it: commands may follow one another without
/// separators, parameters are separated by commas or spaces and may carry
/// decimals, IP and SC scale user units onto the plotter's, CI, AA and AR draw
/// circles and arcs as chords, PR moves relative, and LB labels come in as text in the program's single-line
/// font.
///
/// Plotter units are 1/1016 inch. The plotter's X axis runs to the right on
/// the mat and its Y axis upwards; the result's top-left lies at the origin.

#include "formats/ObjectImporter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CQN_VeskObjectGroup;
class CQN_VeskObjectShape;

class CQN_VeskObjectImporterPlt : public CQN_VeskObjectImporter
{
public:
    CQN_VeskObjectImporterPlt();
    ~CQN_VeskObjectImporterPlt() override;

    /// The strokes of an HPGL plot file; null when the file cannot be read
    /// or draws nothing, and null with `kImportTooLarge` when it would take
    /// more than the import budget. The flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
    /// The same for a GP-GL command file (commands end with ETX).
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> ImportGpgl(const CQN_FilePath& path);

    /// The same readers over text in memory; the result is not named.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportText(std::string_view text);
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportGpglText(std::string_view text);

private:
    /// A position in plotter units.
    struct Point
    {
        double x = 0;
        double y = 0;
    };
    /// How user units map onto plotter units (IP and SC).
    struct Scaling
    {
        bool on = false;
        double sx = 1, sy = 1; ///< plotter units per user unit
        double ox = 0, oy = 0; ///< the plotter position of user (0, 0)
    };
    /// A label, placed once the plot is turned onto the mat.
    struct Label
    {
        std::string text;
        Point at;          ///< the start of its baseline, plotter units
        double height = 0; ///< the capital height, plotter units
        double width = 0;  ///< the character's width, its cell 1.5 widths across, plotter units
        double offset = 0; ///< the TB offset when it was drawn
        double angle = 0;  ///< of the baseline, degrees counterclockwise
    };

    using TextReader = std::unique_ptr<CQN_VeskObject> (CQN_VeskObjectImporterPlt::*)(std::string_view);
    /// Reads the file whole, runs the reader over it and names the result after the file.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportFileWith(const CQN_FilePath& path, TextReader read);
    void Reset();
    /// Runs one HPGL command with its numbers.
    void Command(char a, char b, const std::vector<double>& numbers);
    /// IN (with the scaling points) and DF: the plotter's defaults.
    void ResetPlotter(bool scalingPoints);
    /// Moves with the pen lifted: the point becomes the pen-up position.
    void PenUpAt(Point p);
    /// A pen-down point in plotter units; `exchanged` says the pair is
    /// stored Y first, as HPGL's is.
    void Draw(Point p, bool exchanged);
    /// Moves to p with the pen as it is.
    void PenTo(Point p);
    /// Chords of the arc about the centre (user units) from the current
    /// position through `sweep` degrees, with the pen as it is.
    void Arc(Point centre, double sweep, double chord);
    /// A circle of the radius (user units) about the current position,
    /// drawn whatever the pen; the position stays.
    void Circle(double radius, double chord);
    void AddLabel(const std::string& text);
    [[nodiscard]] Point ToPlotter(Point user) const;
    [[nodiscard]] Point ToUser(Point plotter) const;
    void UpdateScaling();
    /// Finishes the current shape's path under construction, closed when
    /// its ends meet.
    void FinishPath();
    /// Counts what the import is about to take into memory; false, and the
    /// import is refused as too large, once the budget is spent.
    [[nodiscard]] bool Afford(std::size_t bytes);
    /// The current shape goes to the named group, or to the root.
    void EndShape();
    void StartNamedGroup(std::string_view name);
    void PlaceLabels(CQN_VeskObject& root, double cx, double cy);
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Finish();

    Point penUp_;
    int32_t pointsSincePenUp_ = 0;
    int32_t drawnPoints_ = 0;
    int32_t tbCount_ = 0;
    std::size_t cost_ = 0;
    bool tooLarge_ = false;
    std::unique_ptr<CQN_VeskObjectGroup> root_;
    std::unique_ptr<CQN_VeskObjectShape> shape_;
    CQN_VeskObjectGroup* namedGroup_ = nullptr;
    int32_t tbLast_ = 0;
    int32_t tbThird_ = 0;
    double offset_ = 0; ///< internal units along the plotter's X axis
    bool relative_ = false;
    bool penDown_ = false;
    Point last_;
    // Scaling: the scaling points and the SC command's values.
    Point p1_, p2_;
    bool scalingPointsGiven_ = false; ///< an IP since the start or the last IN
    int scaleType_ = -1; ///< -1 off; 0 anisotropic, 1 isotropic, 2 point factor
    double scale_[6] = {};
    Scaling scaling_;
    // Labels.
    char terminator_ = '\x03';
    double charWidth_ = 0, charHeight_ = 0;         ///< plotter units; 0 while relative to P1 and P2
    double relativeWidth_ = 0, relativeHeight_ = 0; ///< percent of P2 - P1
    double labelAngle_ = 0;                         ///< DI and DR: the baseline's direction, degrees
    std::vector<Label> labels_;
};
