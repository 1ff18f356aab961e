#pragma once
/// Before jobs are built, every cut object is filed twice: by colour and by
/// material preset with its tool holder. The cut settings panes show the
/// groups and let the user switch them on and off, reorder the colours and
/// give objects other presets; job building makes one job per enabled group
/// (or per colour and material pair). Colour-layer key objects (cut style 5)
/// belong to every group, objects of style none to none, images to a print
/// group.
///
/// The job list owns both group sets; groups borrow the design objects.

#include "cutters/CutMaterialPreset.h"
#include "foundation/color/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskCutter;
class CQN_VeskGradient;
class CQN_VeskObject;

class CQN_VeskCutByColor
{
public:
    /// What a colour group collects.
    enum class GroupKind : std::int32_t { NoColor = 0, Solid = 1, Pattern = 2, Gradient = 3, Print = 4095 };

    struct CUT_COLOR_GROUP
    {
        GroupKind kind = GroupKind::NoColor;
        std::int32_t marker = 0;
        CQN_Color color;
        const void* pattern = nullptr;               ///< pattern fill data of a pattern group, borrowed
        const CQN_VeskGradient* gradient = nullptr; ///< gradient of a gradient group, borrowed
        bool isPrintGroup = false;
        bool enabled = true;
        std::vector<CQN_VeskObject*> objects;
    };

    class CUT_COLOR_GROUPS
    {
    public:
        /// Files one object; false for none or an unknown fill or stroke type.
        bool AddObject(CQN_VeskObject* object, bool byStroke);
        void AddKeyObjectsToAllGroups();
        /// The first solid group of exactly that colour (mode, its
        /// components and opacity), or null.
        [[nodiscard]] CUT_COLOR_GROUP* FindColorGroup(const CQN_Color& color) const;
        /// The print group, made on first use.
        CUT_COLOR_GROUP* GetPrintGroup();
        /// Regroups `allObjects` when the choice changes; false when it does not.
        bool SetGroupByStroke(bool byStroke);
        void CollectEnabledObjects(std::vector<CQN_VeskObject*>& out) const;
        /// The groups in their order, for the panes that list them.
        void CopyGroups(std::vector<CUT_COLOR_GROUP*>& out) const;
        void Clear();

        std::vector<std::unique_ptr<CUT_COLOR_GROUP>> groups;
        std::vector<CQN_VeskObject*> keyObjects;
        CUT_COLOR_GROUP* printGroup = nullptr;
        /// Every object handed to the groups, kept for regrouping.
        std::vector<CQN_VeskObject*> allObjects;
        bool groupByStroke = false;

    private:
        /// Solid groups by colour, so that filing many colours stays linear.
        /// It follows `groups` by their count: groups appended anywhere are
        /// taken in on the next look-up, fewer groups than indexed rebuild it.
        struct ColorIndex;
        struct ColorIndexDeleter
        {
            void operator()(ColorIndex* index) const;
        };
        mutable std::unique_ptr<ColorIndex, ColorIndexDeleter> colorIndex_;

        /// Files the stones of a rhinestone layout; false for other objects.
        bool AddStones(CQN_VeskObject& object);
        CUT_COLOR_GROUP& SolidGroup(const CQN_Color& color);
        CUT_COLOR_GROUP& FirstOfKind(GroupKind kind);
    };
};

/// A material group or, with an object, one object's row under its group.
class CQN_VeskCutMaterialGroup : public CQN_VeskCutMaterialPreset
{
public:
    explicit CQN_VeskCutMaterialGroup(CQN_VeskCutMaterialGroup* parentGroup = nullptr) : parent(parentGroup) {}

    [[nodiscard]] const CQN_WideString& GetName() const { return name; }
    /// Copies the preset (null clears the name), gives it to the object, and
    /// does the same for every child.
    void ApplyPreset(const CQN_VeskCutMaterialPreset* preset);
    void SetEnabled(bool flag);
    /// The children's objects, then the entry's own.
    void CollectObjects(std::vector<CQN_VeskObject*>& out) const;

    std::int32_t holderKey = 0;
    bool isPrintGroup = false;
    bool enabled = true;
    bool expanded = false;
    CQN_VeskObject* object = nullptr;
    CQN_VeskCutMaterialGroup* parent;
    std::vector<std::unique_ptr<CQN_VeskCutMaterialGroup>> children;
};

class CQN_VeskCutByMaterialPreset
{
public:
    class CUT_MATERIAL_PRESET_GROUPS
    {
    public:
        /// Files one object under its preset (or the model's custom preset)
        /// and tool number; the cutter gives the custom presets.
        bool AddObject(CQN_VeskObject* object, CQN_VeskCutter* cutter);
        bool AddObjectEntry(CQN_VeskCutMaterialGroup& group, CQN_VeskObject* object);
        void AddKeyObjectsToAllGroups();
        /// Before the first group whose name compares greater, ignoring case.
        CQN_VeskCutMaterialGroup* InsertSorted(std::unique_ptr<CQN_VeskCutMaterialGroup> group);
        [[nodiscard]] CQN_VeskCutMaterialGroup* FindGroup(const CQN_VeskCutMaterialPreset& preset,
                                                          std::int32_t key) const;
        /// Takes a group out of the list or an object row out of its group
        /// (deleting a group left empty); the caller receives what it took.
        std::unique_ptr<CQN_VeskCutMaterialGroup> Detach(CQN_VeskCutMaterialGroup& entry);
        /// Files an entry again after its preset changed; the group it ends in.
        CQN_VeskCutMaterialGroup* AddEntry(CQN_VeskCutMaterialGroup& entry);
        /// Draw-type groups behind the others, each part keeping its order.
        void MoveDrawGroupsLast();
        /// Each group followed, when expanded, by its children.
        void CollectRows(std::vector<CQN_VeskCutMaterialGroup*>& out) const;
        void Clear();

        std::vector<std::unique_ptr<CQN_VeskCutMaterialGroup>> groups;
        std::vector<CQN_VeskObject*> keyObjects;
        CQN_VeskCutMaterialGroup* printGroup = nullptr;
    };
};

/// Same mode, that mode's components (none for modes other than RGB and
/// CMYK) and the same opacity: the colour test of groups and colour jobs.
[[nodiscard]] bool SameCutColor(const CQN_Color& a, const CQN_Color& b);

/// Moves the element at `from` so that it stands before the one that was at
/// `to` (moving down, it lands at to - 1); false when `from` is out of range.
template <class T>
bool MoveVectorElementBefore(std::vector<T>& v, std::size_t from, std::size_t to)
{
    if (from >= v.size())
        return false;
    if (from == to)
        return true;
    T moving = std::move(v[from]);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(from));
    const std::size_t at = std::min(to > from ? to - 1 : to, v.size());
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), std::move(moving));
    return true;
}
