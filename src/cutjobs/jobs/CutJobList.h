#pragma once
/// Everything one cut needs between the design and the driver: the page's
/// cut objects after pre-processing, their colour and material groups, the
/// tool data of every tool holder of the current model, the copies grid and
/// the ordered jobs that the driver runs one after another.
///
/// The cut flow owns one list for the life of its cut screen: it loads the
/// page, lets the user adjust the groups and the grid, builds the jobs (and
/// the tile jobs), hands the list to the driver and resets it afterwards. The
/// list owns its jobs, its tool data, its pre-processor (with the table of
/// everything the cut made of the design) and its groups; it borrows the
/// page's objects and the cutter.

#include "cutjobs/jobs/CutGroups.h"
#include "cutjobs/jobs/CutJob.h"
#include "cutjobs/jobs/CutObjectPreprocessor.h"
#include "foundation/files/FilePath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CQN_DebugLog;
class CQN_VeskCutter;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskTileLayout;

/// The job choices of the cut settings; the direct cut passes all zero.
struct CQN_VeskCutJobOptions
{
    std::int32_t colorJobs = 0;        ///< 0 by holder or material, 1 by colour group; others build nothing
    std::int32_t materialJobs = 0;     ///< 1 keeps one job per material group
    std::int32_t materialJobOrder = 0; ///< carried for the cut settings
    bool byMaterialPreset = false;     ///< split by material group
};

using CutJobs = std::vector<std::unique_ptr<CQN_VeskCutJob>>;

class CQN_VeskCutJobList
{
public:
    CQN_VeskCutJobList();
    ~CQN_VeskCutJobList();
    CQN_VeskCutJobList(const CQN_VeskCutJobList&) = delete;
    CQN_VeskCutJobList& operator=(const CQN_VeskCutJobList&) = delete;

    // --- loading --------------------------------------------------------------
    /// Gathers, pre-processes and groups the page's objects; false without a page.
    bool LoadFromPage(const CQN_VeskDocument* document, CQN_VeskPage* page,
                      const CQN_VeskCutPreprocessOptions& options);
    /// Empties the list: jobs, pre-processed objects, groups, tool data, file.
    void Reset();

    // --- building (job building) ----------------------------------------------
    /// Builds the jobs for the options and the cutter; answers their number
    /// (0 when nothing was built, the jobs then left as they were).
    int BuildJobs(const CQN_VeskCutJobOptions& options, CQN_VeskCutter* cutter);
    /// Replaces the jobs by one job per job and enabled tile that meet, each
    /// cutting only its tile; true.
    bool BuildTileJobs(const CQN_VeskTileLayout& layout);
    /// New tool data for one cut shape, owned by the caller: the job's draw
    /// data for tool 1 on a model with two holders, else its cut data, with
    /// the catalogue preset matching `preset` applied in a material job.
    [[nodiscard]] std::unique_ptr<CQN_VeskCutterSettingsToolData> MakeShapeToolData(
        CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset, const CQN_VeskCutJob& job) const;
    /// What `MakeShapeToolData` copies for a shape: the source data (null
    /// when there is none) and, in `catalogue`, the catalogue preset applied
    /// to the copy (null for none). Shapes that agree on both are cut with
    /// equal data.
    [[nodiscard]] const CQN_VeskCutterSettingsToolData*
    ShapeToolDataSource(CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset,
                        const CQN_VeskCutJob& job, const CQN_VeskCutMaterialPreset*& catalogue) const;

    // --- after building -------------------------------------------------------
    void KeepSelectedOnly();
    /// Drops from every job the objects that carry package ids: a file
    /// written for later never holds them.
    void DropZIdObjects();
    void RemoveEmptyJobs(CutJobs& list);
    /// Orders each job's objects by drawing order and drops repeats.
    void SortJobObjects();
    [[nodiscard]] int CountJobGroups() const;
    [[nodiscard]] bool HasCutObjects() const;
    /// Whether every point of the jobs (their objects, the cut shapes made of
    /// them and their extra objects, members included) is a finite number; a
    /// job with a "nan" or infinite point has no path a machine could follow.
    [[nodiscard]] bool HasOnlyFinitePoints();
    bool GetBounds(CQN_VeskBounds& box) const;
    void GetJobsRect(std::int32_t rect[4]) const;
    [[nodiscard]] CQN_VeskCutJob* GetPreviousJob(const CQN_VeskCutJob* job) const;
    [[nodiscard]] CQN_VeskCutJob* GetNextJob(const CQN_VeskCutJob* job) const;
    [[nodiscard]] int IndexOf(const CQN_VeskCutJob* job) const;
    void DeleteJobs();
    void ClearToolData();

    // --- copies -----------------------------------------------------------------
    /// Width and height of the whole copies grid, inches.
    void GetCopiesGridSize(double& width, double& height) const;
    /// As many columns and rows as fit the material; at least one each.
    void FitCopiesToArea();
    /// Whether the grid's columns fit the material's width and its rows its
    /// length, by the measure that `FitCopiesToArea` fits them with.
    [[nodiscard]] bool CopiesFitWidth() const;
    [[nodiscard]] bool CopiesFitLength() const;

    void SetFilePath(const CQN_FilePath* path);
    [[nodiscard]] CQN_FilePath* GetFilePath() const { return filePath.get(); }

    /// The shape that stands for an object in a job (null: none).
    [[nodiscard]] CQN_VeskObject* CutShapeOf(CQN_VeskObject* object, unsigned flags, const CQN_VeskCutJob* job) const
    {
        return preprocessor.table.CutShape(object, flags, job);
    }

    std::vector<std::unique_ptr<CQN_VeskCutterSettingsToolData>> cutToolData;
    std::vector<std::unique_ptr<CQN_VeskCutterSettingsToolData>> drawToolData;
    std::vector<CQN_VeskCutterSettingsToolData*> allToolData;
    CutJobs jobs;
    CQN_VeskCutObjectPreprocessor preprocessor;
    CQN_VeskCutByColor::CUT_COLOR_GROUPS colorGroups;
    CQN_VeskCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS materialGroups;
    CQN_VeskCutter* cutter = nullptr;
    std::unique_ptr<CQN_FilePath> filePath;
    double materialSizeX = 1.0; ///< inches
    double materialSizeY = 1.0;
    bool copiesEnabled = false;
    std::int32_t copyColumns = 1;
    std::int32_t copyRows = 1;
    double copySpacingX = 0.1; ///< inches
    double copySpacingY = 0.1;
    bool autoFitCopies = false;
    bool rotated = false; ///< the document's mat orientation is 0
    bool selectedOnly = false;
    /// 1 when the job is placed from the machine's origin (cut mode Origin
    /// Point), 0 when it stays where it lies on the mat (WYSIWYG, Center Point).
    std::int32_t originMode = 0;
    bool mirrorHorizontal = false; ///< passed to the builder's Mirror first
    bool mirrorVertical = false;
    bool byMaterial = false;
    bool byColor = false;
    bool tiling = false;
    /// A choice of the current model that the catalogue does not carry:
    /// draw objects become pen jobs (every model).
    bool penJobs = true;
    CQN_DebugLog* log = nullptr;

private:
    struct Build;
    void Trace(const char* text) const;
    /// Deletes a job and the versions the table keeps for it.
    void Discard(std::unique_ptr<CQN_VeskCutJob> job);
    [[nodiscard]] std::unique_ptr<CQN_VeskCutJob> NewJob(CutJobKind kind);
    /// The extents of the design along the columns and the rows of the copies grid.
    void CopyExtents(double& alongColumns, double& alongRows) const;

    std::array<CutJobs, 2> holderJobs;
    std::array<CutJobs, 2> holderStaging;
};
