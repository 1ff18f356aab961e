#pragma once
/// Snapping on the mat: the edges and centres of the page's objects, the grid
/// and the guide lines attract the pointer and the dragged selection. One set
/// per page; the canvas tools refill the object lines when a tool starts and
/// ask on every move. Values are internal units unless they say inches.

#include "model/guides/Guideline.h"
#include "model/path/Bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_DrawingContext;

/// One snap line: the x of a vertical line or the y of a horizontal one, and
/// its extent along the line (units). The object is borrowed.
struct CQN_VeskSnapLine
{
    std::int32_t value = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    const CQN_VeskObject* object = nullptr;
};

/// What matched: null where nothing did. The records belong to the set.
struct CQN_VeskSnapMatches
{
    const CQN_VeskSnapLine* left = nullptr;
    const CQN_VeskSnapLine* verticalCentre = nullptr;
    const CQN_VeskSnapLine* right = nullptr;
    const CQN_VeskSnapLine* top = nullptr;
    const CQN_VeskSnapLine* horizontalCentre = nullptr;
    const CQN_VeskSnapLine* bottom = nullptr;
    [[nodiscard]] int Count() const;
};

/// Process-wide snap settings; the options set them.
struct CQN_VeskSnapSettings
{
    std::int32_t tolerance = 10; ///< units
    double gridSpacing = 1.0;    ///< inches
    bool toGrid = false;
    bool toGuides = false;
    bool intoGroups = false; ///< lines of a group's members instead of the group
    bool toCentres = false;
    bool toObjects = true; ///< the object lines take part at all
};

CQN_VeskSnapSettings& SnapSettings();

class CQN_VeskAppOptions;
/// Fills `SnapSettings()` from the options: the snap toggles and the grid
/// step the mat shows (spacing over subdivisions). Called at start-up and
/// whenever one of them changes.
void ApplySnapOptions(const CQN_VeskAppOptions& options);

/// Edge flags of `FindMatchesForRect`.
enum SnapEdge : unsigned {
    SnapLeft = 0x1,
    SnapTop = 0x2,
    SnapRight = 0x4,
    SnapBottom = 0x8,
    SnapExact = 0x100, ///< tolerance 0 for this query
};

class SnapGuides
{
public:
    void Clear();
    /// Takes the page's lines afresh: every layer's objects (see
    /// `AddPageLines`) and the page's guide lines.
    void Refill(CQN_VeskObject* root, bool skipSelected, const GuidelineSet* guides)
    {
        Clear();
        AddPageLines(root, skipSelected);
        SetGuidelines(guides);
    }
    /// The lines of the objects in every layer of a page, given its root.
    void AddPageLines(CQN_VeskObject* root, bool skipSelected);
    void AddObjectLines(CQN_VeskObject* object, bool skipSelected);
    void InsertVerticalLine(const CQN_VeskSnapLine& line);
    void InsertHorizontalLine(const CQN_VeskSnapLine& line);

    /// Grid first, then guides, then object lines; answers the number of matches.
    int FindMatches(double x, double y, CQN_VeskSnapMatches& matches);
    int FindRectMatches(const CQN_VeskBounds& rect, unsigned edges, CQN_VeskSnapMatches& matches);
    int FindMatchesForRect(const CQN_VeskBounds& rect, unsigned edges, CQN_VeskSnapMatches& matches)
    {
        return FindRectMatches(rect, edges, matches);
    }
    /// The line nearest the value within the tolerance, or null.
    [[nodiscard]] const CQN_VeskSnapLine* FindNearest(const std::vector<CQN_VeskSnapLine>& lines,
                                                      std::int32_t value) const;
    [[nodiscard]] const CQN_VeskSnapLine* FindNearestLine(const std::vector<CQN_VeskSnapLine>& lines,
                                                          std::int32_t value) const
    {
        return FindNearest(lines, value);
    }

    [[nodiscard]] const std::vector<CQN_VeskSnapLine>& VerticalLines() const { return vertical_; }
    [[nodiscard]] const std::vector<CQN_VeskSnapLine>& HorizontalLines() const { return horizontal_; }
    /// The page's guide lines (borrowed; may be null).
    void SetGuidelines(const GuidelineSet* guides) { guides_ = guides; }

private:
    /// The grid line nearest the value, when within the tolerance.
    bool GridMatch(double value, std::int32_t tolerance, CQN_VeskSnapLine& into) const;
    const CQN_VeskSnapLine* GuideMatch(const std::vector<std::unique_ptr<CQN_VeskGuideline>>& guides, bool useX,
                                       double value, std::int32_t tolerance, CQN_VeskSnapLine& into) const;
    const CQN_VeskSnapLine* Nearest(const std::vector<CQN_VeskSnapLine>& lines, std::int32_t value,
                                    std::int32_t tolerance) const;

    std::vector<CQN_VeskSnapLine> vertical_;
    std::vector<CQN_VeskSnapLine> horizontal_;
    /// While a whole page adds its lines they collect here, in the order
    /// added, and join the sorted lists in one merge at the end.
    bool collecting_ = false;
    std::vector<CQN_VeskSnapLine> pendingVertical_;
    std::vector<CQN_VeskSnapLine> pendingHorizontal_;
    CQN_VeskSnapLine gridX_, gridY_;
    const GuidelineSet* guides_ = nullptr;
};

/// Strokes the matched lines in blue, stretched over the selection's bounds
/// (units); `drawn` receives their extent. Answers the number of lines.
int DrawSnapGuideLines(const CQN_VeskBounds& selection, const CQN_VeskSnapMatches& matches,
                       CQN_DrawingContext& context, CQN_VeskBounds& drawn);
