#pragma once
/// Gathers the cuttable objects of a page and prepares the shapes that are
/// really cut: overlapping objects marked for welding are united, objects
/// sticking out of the cut area are clipped to it, and dashed strokes get
/// their dash copies. Every result lives in the pre-processor's version table,
/// never in the design; each source then yields one final shape through
/// `CQN_VeskCutVersionTable::CutShape`.
///
/// The job list embeds one; it borrows the page's objects for one cut.

#include "cutjobs/jobs/CutVersionTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_DebugLog;
class CQN_VeskObject;
class CQN_VeskPage;

/// The choices of one run. The area is inches.
struct CQN_VeskCutPreprocessOptions
{
    double areaLeft = 0;
    double areaRight = 12.0;
    double areaTop = 0;
    double areaBottom = 12.0;
    double simplifyThreshold = 0.2; ///< carried; the steps here do not read it
    bool autoSimplify = false;      ///< passed to the weld union
    bool weld = true;
    bool crop = true;
    bool dashes = true;
    bool gatherPrintObjects = false; ///< also gather the visible images for print-and-cut
};

/// Flags of `GetObjectsFiltered`.
enum CutFilterFlag : unsigned {
    CutFilterSkipImages = 0x1,       ///< no objects of kind 13
    CutFilterSkipPrintCutCut = 0x2,  ///< no cut style 3
    CutFilterSkipPrintCutPrint = 0x4, ///< no cut style 4
    CutFilterSelectedOnly = 0x8,
};

class CQN_VeskCutObjectPreprocessor
{
public:
    CQN_VeskCutObjectPreprocessor() = default;
    CQN_VeskCutObjectPreprocessor(const CQN_VeskCutObjectPreprocessor&) = delete;
    CQN_VeskCutObjectPreprocessor& operator=(const CQN_VeskCutObjectPreprocessor&) = delete;

    /// The page root's cuttable objects join the sources.
    void CollectFromPage(const CQN_VeskPage* page);
    /// The same, and the root's visible images go to the print objects.
    void CollectFromPageWithExtras(const CQN_VeskPage* page);
    /// Puts the objects in front of the sources, without adjacent repeats.
    void AppendUnique(const std::vector<CQN_VeskObject*>& objects);
    /// Welds, crops and dashes with the options, then finds each source's
    /// final shape.
    void Process(const CQN_VeskCutPreprocessOptions& options);

    /// The visible final shapes of a cutting style, then the visible print objects.
    void GetCutObjects(std::vector<CQN_VeskObject*>& out) const;
    /// The visible final shapes that pass the CutFilterFlag tests; a clip
    /// path or mask passes whatever its kind or style, style none never.
    void GetObjectsFiltered(std::vector<CQN_VeskObject*>& out, unsigned flags) const;

    void ClearWeldedObjects() { table.ClearWelds(); }
    void ClearCroppedObjects() { table.ClearCrops(); }
    void ClearDerivedObjects() { table.ClearDashes(); }
    /// Forgets the final shapes and every version made for jobs.
    void ClearFinalObjects();
    /// Everything gathered and made goes.
    void Clear();

    [[nodiscard]] const std::vector<CQN_VeskObject*>& Sources() const { return sources_; }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& FinalShapes() const { return finalShapes_; }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& PrintObjects() const { return printObjects_; }

    CQN_VeskCutVersionTable table;
    CQN_VeskCutPreprocessOptions options;
    CQN_DebugLog* log = nullptr;

private:
    void WeldStep();
    void CropStep();
    void DashStep();
    /// The model's cut-area test on the object and its members: true when
    /// their node points, truncated to whole units, reach beyond the area.
    [[nodiscard]] bool IsOutsideArea(CQN_VeskObject& object) const;

    std::vector<CQN_VeskObject*> sources_;
    std::vector<CQN_VeskObject*> finalShapes_;
    std::vector<CQN_VeskObject*> printObjects_;
    /// The unions of the weld step, in the order made.
    std::vector<CQN_VeskObject*> weldResults_;
    std::vector<CQN_VeskObject*> cropResults_;
};
