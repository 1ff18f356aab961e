#pragma once
/// Nesting packs the objects of a page into one bin so that they take little
/// room. Every object is reduced to an outline (its convex or concave hull),
/// widened by half the spacing, and the outlines are placed largest first,
/// each turned by one of a fixed number of rotation steps, where the layout
/// stays narrowest. Parts that find no place stay where they are and are
/// listed in `unplaced`.
///
/// The caller adds objects (`AddPageObjects`, `AddObject`), calls `Prepare`,
/// then `Run` as often as it likes (each run draws new rotations from the
/// generator it passes) and finally `Apply`, inside its own undo step. `Run`
/// may go on a worker thread; `RequestStop` may be called from any thread
/// and ends the run before the next pair or placement.
///
/// Per-colour mode (`pagePerColour`): `Prepare` sorts the run sources by
/// their colour (the fill colour of colour-filled objects, else the stroke
/// colour) into child nests, one per colour, which it owns; every child fills
/// a bin of its own, and `Apply` leaves the design as it is and adds one page
/// per colour holding copies of that colour's objects at their nested places.

#include "pathops/ObjectUtilsBase.h"
#include "pathops/nest/NestPopulation.h"
#include "pathops/nest/NoFitPolygon.h"

#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <vector>

struct NestSettings
{
    std::int32_t reserved1 = 50;
    std::int32_t hullDetail = 10; ///< 0 to 100; above 19 the concave outline is used
    double spacing = 0.1;         ///< inches kept between parts
    std::int32_t rotationCount = 4; ///< steps in a full turn; 0 or 1 keep the orientation
    std::int32_t populationSize = 10;
    std::int32_t mutationRate = 10;
    double reserved2 = 0.3;
    bool ungroup = false; ///< nest the members of groups and the letters of texts one by one
    bool useHoles = false;
    bool useConcave = false;
    bool newPage = false;
    bool pagePerColour = false;
    bool selectionOnly = false;
    double binWidth = 1.0;  ///< inches
    double binHeight = 1.0; ///< inches
    CQN_VeskObject* binObject = nullptr; ///< when set, the bin is this object's outline
    bool settingsChanged = false;
};

/// Where the last run put one outline: translation after the turn about the
/// origin, internal units.
struct NestPlacementRecord
{
    CQN_VeskObject* source = nullptr;
    std::unique_ptr<CQN_VeskObject> substitute; ///< preview copy of the source, or null
    double x = 0, y = 0;
    std::int32_t rotation = 0;
    bool placed = false;
};

class CQN_UndoAction_Vesk;
class CQN_VeskDocument;
class CQN_VeskPage;

class CQN_VeskObjectUtilsNest : public CQN_VeskObjectUtilsBase
{
public:
    CQN_VeskObjectUtilsNest() = default;
    ~CQN_VeskObjectUtilsNest() override;

    /// Empties the gathered objects and everything of the last run; the
    /// outline cache survives.
    void Reset();
    /// Chooses the run sources (visible, and selected with `selectionOnly`)
    /// and builds their outlines; in per-colour mode it forms the child
    /// nests, which build theirs.
    void Prepare(const NestSettings& settings);
    /// One nesting run: afterwards the preview objects stand at their nested
    /// places and `unplaced` lists what did not fit.
    void Run(const NestSettings& settings, std::mt19937& random);
    /// Turns and moves the source objects to the places of the last run;
    /// when prepared with `ungroup`, the nested groups are dissolved and
    /// the texts broken into letters first, as ungrouping does, and each
    /// letter's replacement takes its place. False when nothing moved. In per-colour mode it
    /// is `ApplyAsPages`, and false without a document.
    bool Apply(CQN_VeskDocument* document = nullptr, CQN_UndoAction_Vesk* action = nullptr);
    /// Per-colour mode: one new page per child nest with parts, in colour
    /// order, numbered from 1 and named "%d Nest %x" after the number and the
    /// colour, which also colours the page; the last page becomes current.
    /// With an action each page is recorded as added. False when no page
    /// was made.
    bool ApplyAsPages(CQN_VeskDocument& document, CQN_UndoAction_Vesk* action = nullptr);

    /// In per-colour mode these ask the child nests.
    [[nodiscard]] bool HasUnplacedParts() const;
    [[nodiscard]] bool IsStopped() const;
    void RequestStop() { stop_->store(true); }
    [[nodiscard]] bool IsPrepared() const { return prepared_; }
    [[nodiscard]] const NestPlacementRecord* FindPlacement(const CQN_VeskObject* outline) const;
    /// What the caller shows: per source its substitute, or its outline (in
    /// per-colour mode those of every child nest).
    [[nodiscard]] const std::vector<CQN_VeskObject*>& PreviewObjects() const { return preview_; }
    /// No-fit and inner-fit polygons computed by the last run.
    [[nodiscard]] int NoFitComputations() const { return nfpComputations_; }

    /// The outline by which an object is placed; null for an object without
    /// geometry when `skipEmpty` is set.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildOutline(CQN_VeskObject* object, bool skipEmpty) const;

    /// Outlines of the parts without a place (in per-colour mode those of
    /// every child nest).
    std::vector<CQN_VeskObject*> unplaced;

    /// The colour by which per-colour mode sorts an object, as 0x00BBGGRR.
    [[nodiscard]] static std::int32_t ColourKey(CQN_VeskObject& object);

private:
    void ResetRun();
    bool BuildBin();
    void FormChildNests();
    void RunChildNests(std::mt19937& random);
    /// A new page of the document holding copies of this nest's sources at
    /// their nested places; null when the nest has no parts.
    CQN_VeskPage* BuildPage(CQN_VeskDocument& document, int number, std::int32_t colour,
                            CQN_UndoAction_Vesk* action) const;

    std::map<const CQN_VeskObject*, NestPlacementRecord> records_;
    std::map<std::int32_t, CQN_VeskObject*> idMap_;
    std::map<const CQN_VeskObject*, std::unique_ptr<NestPart>> parts_;
    std::map<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>> outlineCache_;
    NfpCache nfpCache_;
    std::unique_ptr<CQN_VeskObject> binShape_;
    std::unique_ptr<NestPart> binPart_;
    double binOriginX_ = 0, binOriginY_ = 0; ///< where the bin's box starts on the page
    NestGeneticState genetic_;
    std::vector<CQN_VeskObject*> runSources_;
    std::vector<std::unique_ptr<CQN_VeskObject>> runOutlines_;
    std::vector<CQN_VeskObject*> preview_;
    std::map<std::int32_t, std::unique_ptr<CQN_VeskObjectUtilsNest>> childNests_; ///< by colour
    bool prepared_ = false;
    bool ungroupAtPrepare_ = false;
    bool selectionOnlyAtPrepare_ = false;
    std::atomic<bool> ownStop_{false};
    /// The flag runs look at: the nest's own, or its parent's for a child
    /// nest, so that one request stops every colour.
    std::atomic<bool>* stop_ = &ownStop_;
    int nfpComputations_ = 0;
    NestSettings settings_;
};
