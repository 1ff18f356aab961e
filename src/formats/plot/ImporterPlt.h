#pragma once
/// Reads plot files written for pen plotters and cutters (HPGL, with the
/// short pen commands of DMPL mixed in) and Graphtec GP-GL command files, and
/// turns their pen-down strokes into shapes: all strokes between two PG
/// commands form one shape with one subpath per pen-down run, and a TC
/// command opens a named group for the shapes that follow. One importer
/// serves one import; the caller owns the result.
///
/// Plotter units are 1/1016 inch. The plotter's X axis runs to the right on
/// the mat and its Y axis upwards; the result's top-left lies at the origin.

#include "formats/ObjectImporter.h"

#include <cstdint>
#include <string_view>

class CQN_VeskObjectGroup;
class CQN_VeskObjectShape;

class CQN_VeskObjectImporterPlt : public CQN_VeskObjectImporter
{
public:
    CQN_VeskObjectImporterPlt();
    ~CQN_VeskObjectImporterPlt() override;

    /// The strokes of an HPGL plot file; null when the file cannot be read
    /// or draws nothing. The flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
    /// The same for a GP-GL command file (commands end with ETX).
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> ImportGpgl(const CQN_FilePath& path);

    /// The same readers over text in memory; the result is not named.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportText(std::string_view text);
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportGpglText(std::string_view text);

private:
    struct Point
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    using TextReader = std::unique_ptr<CQN_VeskObject> (CQN_VeskObjectImporterPlt::*)(std::string_view);
    /// Reads the file whole, runs the reader over it and names the result after the file.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportFileWith(const CQN_FilePath& path, TextReader read);
    void Reset();
    void HpglToken(std::string_view token, std::string_view& rest);
    void GpglToken(std::string_view token, std::string_view& rest);
    /// Moves with the pen lifted: the pair becomes the pen-up position.
    void PenUpAt(Point p);
    /// A pen-down point in plotter units; `exchanged` says the pair is
    /// stored Y first, as HPGL's is.
    void Draw(Point p, bool exchanged);
    /// Finishes the current shape's path under construction, closed when
    /// its ends meet.
    void FinishPath();
    /// The current shape goes to the named group, or to the root.
    void EndShape();
    void StartNamedGroup(std::string_view name);
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Finish();

    Point penUp_;
    int32_t pointsSincePenUp_ = 0;
    int32_t drawnPoints_ = 0;
    int32_t tbCount_ = 0;
    std::unique_ptr<CQN_VeskObjectGroup> root_;
    std::unique_ptr<CQN_VeskObjectShape> shape_;
    CQN_VeskObjectGroup* namedGroup_ = nullptr;
    int32_t tbLast_ = 0;
    int32_t tbThird_ = 0;
    double offset_ = 0; ///< internal units along the plotter's X axis
    bool relative_ = false;
    bool penDown_ = false;
    Point last_;
};
