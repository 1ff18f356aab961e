#pragma once
/// What the plot-file and G-code exports share: the page prepared as a cut
/// prepares it (welded, cropped to the cuttable area, with dash copies), and
/// a walk over each kept shape's outlines as straight runs and cubics, so the
/// files hold what the cutter would cut.

#include "cutjobs/jobs/CutObjectPreprocessor.h"
#include "foundation/geometry/Point.h"

#include <vector>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
struct CQN_VeskExportOptions;

/// Receives one subpath at a time, in internal units (1/96 inch, y down).
class CQN_VeskCutOutlineSink
{
public:
    virtual ~CQN_VeskCutOutlineSink() = default;
    /// The first anchor of a subpath.
    virtual void Start(const CQN_Point& at) = 0;
    virtual void Line(const CQN_Point& to) = 0;
    /// A cubic from the last point written.
    virtual void Curve(const CQN_Point& from, const CQN_Point& control1, const CQN_Point& control2,
                       const CQN_Point& to) = 0;
};

/// Runs the cut pre-processing over the page's cuttable objects and answers
/// the final shapes that are visible and either clip or mask or have a cut
/// style other than none, in the pre-processor's order. The shapes live in
/// the pre-processor.
std::vector<CQN_VeskObject*> PrepareCutShapesForExport(const CQN_VeskDocument& document,
                                                       const CQN_VeskPage& page,
                                                       CQN_VeskCutObjectPreprocessor& preprocessor);

/// The exported area in inches into the options: the document's mat, its
/// two extents exchanged on a vertical mat.
void SetExportMatSize(const CQN_VeskDocument& document, CQN_VeskExportOptions& options);

/// Walks a visible object and its descendants: pictures and patterns are
/// passed over; of a blacked-out shape only the outlines that lie inside no
/// other; leading control points are skipped; a closed subpath whose last
/// point is not its first gets a line back to it. False for an invisible object.
bool WalkCutOutlines(CQN_VeskObject& object, CQN_VeskCutOutlineSink& sink);
