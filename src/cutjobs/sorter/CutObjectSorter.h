#pragma once
/// Orders the paths of one cut job and hands them to a command builder. Every
/// cuttable path of the job's objects is filed into one of six buckets by
/// what is done with it (cut, draw, score, FlexCut, crease, nothing); paths
/// that lie inside other paths nest under them (and, on request, the paths of
/// one object form one compound entry); each bucket is ordered by the
/// strategy that the user's cut order and the machine's origin corner choose;
/// the buckets are emitted in a fixed order: draw, score, crease, cut,
/// FlexCut.
///
/// A driver builds one sorter per job on the cut worker thread; the cut order
/// preview uses `ResolveOrder` and `SortObjects` the same way. The sorter
/// borrows the objects, the document and the brand; it owns its buckets, a
/// bucket its entries and an entry its children. Positions are internal units
/// (1/96 inch).

#include "document/CutOrderSettings.h"
#include "foundation/text/WideString.h"
#include "model/path/Path.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CQN_DebugLog;
class CQN_VeskCommandBuilderBase;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutObjectSorter;
class CQN_VeskCutObjectSorterEntry;
class CQN_VeskCutJob;
class CQN_VeskCutter;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPath;
class CQN_VeskPathList;
struct CQN_VeskCutPointMapping;

/// Option bits of a sort.
enum SortOption : std::uint32_t {
    SortInnerPathsFirst = 0x01,   ///< nest contained paths and order nested buckets too
    SortKeepCompoundPaths = 0x02, ///< one compound entry per object, compounds first
    SortScoreBuckets = 0x08,      ///< score and creasing get buckets of their own
    SortEngraveImages = 0x10,     ///< image objects become engrave entries
    SortDrawBucket = 0x20,        ///< more than one tool holder: draw paths apart
    SortMinimizeRoller = 0x40,    ///< order in bands of the roller threshold
    SortFarthestFirst = 0x80,     ///< start farthest from the origin
};

/// How a bucket is ordered.
enum class SortStrategy : std::int32_t {
    RowsDown = 0,
    RowsUp = 1,
    ColumnsRight = 2,
    ColumnsLeft = 3,
    LayerAscending = 4,  ///< "Layer order (Back to Front)"
    LayerDescending = 5, ///< "Layer order (Front to Back)"
};

/// What an entry asks of the machine.
enum class SortAction : std::int32_t {
    Cut = 0,
    Draw = 1,
    Score = 2,
    EngraveImage = 3,
    FlexCutSumma = 4,
    FlexCutDorsk = 5,
    Creasing = 6,
};

/// Which coordinate wins between two entries at about the same place.
enum class TiePreference : std::int32_t { LargerX = 0, SmallerX = 1, SmallerY = 2, LargerY = 3 };

/// A box by its extremes, internal units.
struct CQN_VeskSortBounds
{
    double minX = 999999999.0;
    double minY = 999999999.0;
    double maxX = -999999999.0;
    double maxY = -99999999999.0;
};

/// One ordered list of entries with the state its ordering needs.
class CQN_VeskCutObjectSorterBucket
{
public:
    explicit CQN_VeskCutObjectSorterBucket(CQN_VeskCutObjectSorterEntry* owner = nullptr);
    ~CQN_VeskCutObjectSorterBucket();
    CQN_VeskCutObjectSorterBucket(const CQN_VeskCutObjectSorterBucket&) = delete;
    CQN_VeskCutObjectSorterBucket& operator=(const CQN_VeskCutObjectSorterBucket&) = delete;

    /// Deletes every entry with its children.
    void Clear();
    /// Clears the done marks here and in every nested bucket.
    void ClearDone();
    /// Lets go of the outlines and the index that filing made, here and in
    /// every nested bucket.
    void ForgetOutlines();
    /// Orders the bucket in place for the sorter's strategy and options.
    void Sort(const CQN_VeskCutObjectSorter& sorter, int depth);

    /// Files a new entry: with inner paths first an entry that contains it
    /// adopts it; otherwise it is appended (widening the parent's bounds) and
    /// takes in the entries it contains.
    void Insert(std::unique_ptr<CQN_VeskCutObjectSorterEntry> entry, CQN_VeskCutObjectSorterEntry* parent,
                std::uint32_t options);
    /// The same among compounds.
    void InsertCompound(std::unique_ptr<CQN_VeskCutObjectSorterEntry> compound);

    /// Emits every entry in order.
    void EmitAll(const CQN_VeskCutPointMapping& mapping, CQN_VeskCommandBuilderBase& builder);

    /// The entries in their current order.
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*> Entries() const;
    [[nodiscard]] std::size_t Count() const { return entries_.size() - holes_; }
    [[nodiscard]] bool IsEmpty() const { return Count() == 0; }
    [[nodiscard]] CQN_VeskCutObjectSorterEntry* Owner() const { return owner_; }

    CQN_DebugLog* log = nullptr;

private:
    friend class CQN_VeskCutObjectSorterEntry;
    friend class CQN_VeskCutObjectSorterEntryCompound;
    struct Walk;
    struct BoxIndex;

    /// The entries of the bucket that may hold `entry` (by `Contains`), or
    /// that `entry` may hold, in bucket order: every entry the test can
    /// accept, and few others.
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    MayContain(const CQN_VeskCutObjectSorterEntry& entry) const;
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    MayBeWithin(const CQN_VeskCutObjectSorterEntry& entry) const;
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    AllBut(const CQN_VeskCutObjectSorterEntry& entry) const;
    /// The same among compounds, which hold by their boxes.
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    CompoundsHolding(const CQN_VeskCutObjectSorterEntry& entry) const;
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    CompoundsWithin(const CQN_VeskCutObjectSorterEntry& entry) const;
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*>
    AllCompoundsBut(const CQN_VeskCutObjectSorterEntry& entry) const;
    /// A filed compound's box changed: its bucket's index no longer holds.
    static void BoundsChanged(const CQN_VeskCutObjectSorterEntry& entry);
    /// The index of the entries, made on first use once the bucket is large
    /// enough; null for a small bucket.
    [[nodiscard]] const BoxIndex* Index() const;
    /// The entries of this bucket but `entry` that `offer` hands to the
    /// keeper it is given (the index's loose lists and query hits), in slot
    /// order.
    template <class Offer>
    [[nodiscard]] std::vector<CQN_VeskCutObjectSorterEntry*> Gather(const CQN_VeskCutObjectSorterEntry& entry,
                                                                    Offer&& offer) const;

    void Append(std::unique_ptr<CQN_VeskCutObjectSorterEntry> entry);
    /// Takes an entry out; its slot stays empty until the bucket closes up.
    std::unique_ptr<CQN_VeskCutObjectSorterEntry> Take(CQN_VeskCutObjectSorterEntry& entry);
    void CloseUp();
    void RecomputeOwnerBounds();
    void OrderByWalk(const CQN_VeskCutObjectSorter& sorter);
    void OrderByLayer(const CQN_VeskCutObjectSorter& sorter, bool descending);
    void Reorder(const std::vector<CQN_VeskCutObjectSorterEntry*>& order);
    /// Moves the compounds ahead of the plain entries, each in its order;
    /// with `nested` also within every compound's children, all the way down.
    void PutCompoundsFirst(bool nested);

    std::vector<std::unique_ptr<CQN_VeskCutObjectSorterEntry>> entries_;
    std::size_t holes_ = 0;
    CQN_VeskCutObjectSorterEntry* owner_;
    /// The paths of the entries, while they are being filed; dropped once
    /// filing ends.
    mutable std::unique_ptr<BoxIndex> index_;
};

/// One path to cut, with the entries nested under it.
class CQN_VeskCutObjectSorterEntry
{
public:
    CQN_VeskCutObjectSorterEntry();
    virtual ~CQN_VeskCutObjectSorterEntry();
    CQN_VeskCutObjectSorterEntry(const CQN_VeskCutObjectSorterEntry&) = delete;
    CQN_VeskCutObjectSorterEntry& operator=(const CQN_VeskCutObjectSorterEntry&) = delete;

    [[nodiscard]] virtual bool IsCompound() const { return false; }
    /// Plain: this closed path holds the other's path. Compound: this box
    /// holds the other's box.
    [[nodiscard]] virtual bool Contains(const CQN_VeskCutObjectSorterEntry& other) const;
    /// Nests a contained entry here or in a child that contains it; the entry
    /// leaves its bucket. False when it is not contained.
    virtual bool Adopt(CQN_VeskCutObjectSorterEntry* other);
    /// The flag of Emit that leaves the children out.
    static constexpr std::uint32_t kOwnCommandsOnly = 1;
    /// Children first (unless kOwnCommandsOnly), then this entry's own commands.
    virtual void Emit(const CQN_VeskCutPointMapping& mapping, CQN_VeskCommandBuilderBase& builder,
                      std::uint32_t flags);

    /// Takes the path and its bounds; false for no path.
    bool SetPath(CQN_VeskPath* path);
    /// The entry's path, or the first found depth first among its children.
    [[nodiscard]] const CQN_VeskPath* FindFirstPath() const;
    /// The name of the object whose path list holds the path, or empty.
    [[nodiscard]] CQN_WideString GetName() const;

    /// The nested entries; the bucket is made on first use, as most
    /// entries nest none.
    [[nodiscard]] CQN_VeskCutObjectSorterBucket& Children();
    [[nodiscard]] CQN_VeskCutObjectSorterBucket* ParentBucket() const { return parentBucket_; }
    /// Widens the bounds by another box.
    void Widen(const CQN_VeskSortBounds& box);

    CQN_VeskPath* path = nullptr;
    CQN_VeskObject* object = nullptr; ///< the object of an image entry
    CQN_VeskCutMaterialPreset* materialPreset = nullptr;
    CQN_VeskCutterSettingsToolData* toolData = nullptr;
    CQN_VeskSortBounds bounds;
    SortAction action = SortAction::Cut;
    std::int32_t tool = 0;
    bool done = false;
    std::int32_t orderNumber = 0;
    CQN_DebugLog* log = nullptr;

protected:
    /// Moves `other` (contained, not adopted by a child) into the children
    /// and lets it take in the children it contains; `compoundsOnly` limits
    /// that to compounds.
    void Nest(CQN_VeskCutObjectSorterEntry* other, bool compoundsOnly);
    void EmitChildren(const CQN_VeskCutPointMapping& mapping, CQN_VeskCommandBuilderBase& builder);

private:
    friend class CQN_VeskCutObjectSorterBucket;
    /// The path's outline as the containment test samples it, made on first
    /// use: filing tests one path against many.
    [[nodiscard]] const CQN_VeskPathOutline& Outline() const;

    std::unique_ptr<CQN_VeskCutObjectSorterBucket> children_;
    mutable CQN_VeskPathOutline outline_;
    mutable bool outlineReady_ = false;
    CQN_VeskCutObjectSorterBucket* parentBucket_ = nullptr;
    std::size_t slot_ = 0;
};

/// The entries of one object, kept together. Has no path of its own.
class CQN_VeskCutObjectSorterEntryCompound : public CQN_VeskCutObjectSorterEntry
{
public:
    [[nodiscard]] bool IsCompound() const override { return true; }
    [[nodiscard]] bool Contains(const CQN_VeskCutObjectSorterEntry& other) const override;
    void Emit(const CQN_VeskCutPointMapping& mapping, CQN_VeskCommandBuilderBase& builder,
              std::uint32_t flags) override;
    /// Adopt among compounds only.
    bool AdoptCompound(CQN_VeskCutObjectSorterEntry* other);
};

class CQN_VeskCutObjectSorter
{
public:
    /// Both are borrowed for the sorter's life; either may be null (no mat
    /// size, corner 0).
    CQN_VeskCutObjectSorter(const CQN_VeskDocument* document, CQN_VeskCutter* brand);
    ~CQN_VeskCutObjectSorter();
    CQN_VeskCutObjectSorter(const CQN_VeskCutObjectSorter&) = delete;
    CQN_VeskCutObjectSorter& operator=(const CQN_VeskCutObjectSorter&) = delete;

    /// The strategy for the user's order choice and the origin corner, and
    /// the option bits the settings and the model ask for. A choice or corner
    /// out of range leaves the strategy as the caller set it.
    void ResolveOrder(const CQN_VeskCutOrderSettings& settings, SortStrategy& strategy,
                      std::uint32_t& options);
    /// Files every object's paths afresh and orders the buckets.
    void SortObjects(SortStrategy strategy, std::uint32_t options);
    /// Streams the buckets into the builder: draw, score, crease, cut, FlexCut.
    [[nodiscard]] bool EmitCommands(const CQN_VeskCutPointMapping& mapping,
                                    CQN_VeskCommandBuilderBase& builder);

    /// The bucket of that place, 0 cut, 1 draw, 2 score, 3 FlexCut, 4 crease, 5 not cut.
    [[nodiscard]] const CQN_VeskCutObjectSorterBucket& Bucket(int index) const { return *buckets_[index]; }

    [[nodiscard]] SortStrategy Strategy() const { return strategy_; }
    [[nodiscard]] std::uint32_t Options() const { return options_; }
    [[nodiscard]] double RollerThreshold() const { return rollerThreshold_; }
    [[nodiscard]] const CQN_VeskDocument* Document() const { return document_; }
    [[nodiscard]] CQN_VeskCutter* Brand() const { return brand_; }
    /// The origin corner of the brand, 0 without one.
    [[nodiscard]] int OriginCorner() const;

    /// The job's objects, borrowed; filled before `SortObjects`.
    std::vector<CQN_VeskObject*> objects;
    /// The job they come from, borrowed: it holds the tool data of its cut
    /// shapes. Without a job an object's own tool data is used.
    const CQN_VeskCutJob* job = nullptr;
    /// Whether plain paths carry their object's material preset (compound
    /// paths always do); the document's cut order settings give it.
    bool materialPresetsInUse = false;
    CQN_DebugLog* log = nullptr;

private:
    void AddObject(CQN_VeskObject* object);
    void AddObjectPaths(const CQN_VeskPathList& paths, SortAction action,
                        CQN_VeskCutterSettingsToolData* toolData, CQN_VeskCutMaterialPreset* preset,
                        std::int32_t tool, std::int32_t orderNumber, CQN_VeskCutObjectSorterBucket& bucket);

    SortStrategy strategy_ = SortStrategy::RowsDown;
    std::uint32_t options_ = 0;
    std::array<std::unique_ptr<CQN_VeskCutObjectSorterBucket>, 6> buckets_;
    double rollerThreshold_ = 3.0;
    const CQN_VeskDocument* document_;
    CQN_VeskCutter* brand_;
};
