// The template link with its size modes, the package ids and the piece layers.

#include "model/object/Object.h"

#include <algorithm>

namespace {

// Zero is never stored. With append, 9 turns {4, 7} into {4, 7, 9} and 7 changes nothing; without
// append, 9 replaces the whole list and leaves {9}.
void AddId(std::vector<std::uint32_t>& list, std::uint32_t value, bool append)
{
    if (value == 0)
        return;
    if (!append) {
        list.assign(1, value);
        return;
    }
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

void RemoveId(std::vector<std::uint32_t>& list, std::uint32_t value)
{
    if (value == 0)
        return;
    // Only the first match is erased, and the order of the remaining ids is kept.
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end())
        list.erase(it);
}

void MergeIds(std::vector<std::uint32_t>& list, const std::vector<std::uint32_t>& other)
{
    if (other.empty())
        return;
    // Sorting brings equal ids together, which std::unique needs: {5, 2} merged with {2, 3}
    // becomes {2, 3, 5}. An empty other list returns earlier and leaves the order as it was.
    list.insert(list.end(), other.begin(), other.end());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

CQN_VeskTemplateDataSource* CQN_VeskObject::GetAttachedRecord(std::uint8_t* use) const
{
    if (use)
        *use = side.Get().template_use ? 1 : 0;
    return side.Get().template_dsrc;
}

int CQN_VeskObject::QueryTemplateSource(CQN_VeskTemplateDataSource** out) const
{
    if (out)
        *out = side.Get().template_dsrc;
    return 0;
}

bool CQN_VeskObject::SetAttachedRecord(CQN_VeskTemplateDataSource* source)
{
    side.Set(&CQN_VeskObjectSide::template_dsrc, source);
    return true;
}

int CQN_VeskObject::GetAttachedFlagA(std::uint8_t& out) const
{
    out = side.Get().template_use ? 1 : 0;
    return 0;
}

int CQN_VeskObject::GetAttachedFlagB(std::uint8_t& out) const
{
    out = side.Get().template_use_size ? 1 : 0;
    return 0;
}

int CQN_VeskObject::GetSizeModeX(int& out) const
{
    out = side.Get().template_width_mode;
    return 0;
}

bool CQN_VeskObject::SetSizeModeX(int mode)
{
    side.Set(&CQN_VeskObjectSide::template_width_mode, mode);
    // Mode 1 also captures the current width as the template width. A width that is not positive
    // is refused by SetSizeValueX, so the earlier value stays while the mode still changes.
    if (mode == 1) {
        double w = 0, h = 0;
        GetSize(w, h);
        (void)SetSizeValueX(w);
    }
    return true;
}

int CQN_VeskObject::GetSizeValueX(double& out) const
{
    out = side.Get().template_width;
    return 0;
}

bool CQN_VeskObject::SetSizeValueX(double value)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(value > 0))
        return false;
    side.Set(&CQN_VeskObjectSide::template_width, value);
    return true;
}

int CQN_VeskObject::GetSizeModeY(int& out) const
{
    out = side.Get().template_height_mode;
    return 0;
}

bool CQN_VeskObject::SetSizeModeY(int mode)
{
    side.Set(&CQN_VeskObjectSide::template_height_mode, mode);
    // Mode 1 captures the current height in the same way as SetSizeModeX does the width.
    if (mode == 1) {
        double w = 0, h = 0;
        GetSize(w, h);
        (void)SetSizeValueY(h);
    }
    return true;
}

int CQN_VeskObject::GetSizeValueY(double& out) const
{
    out = side.Get().template_height;
    return 0;
}

bool CQN_VeskObject::SetSizeValueY(double value)
{
    // Zero, negative values and NaN leave the stored height untouched.
    if (!(value > 0))
        return false;
    side.Set(&CQN_VeskObjectSide::template_height, value);
    return true;
}

int CQN_VeskObject::GetOptionFlag(std::uint8_t& out)
{
    out = 0;
    return 0;
}

// The value is dropped; GetOptionFlag reports 0 whatever was passed here.
void CQN_VeskObject::SetOptionFlag(std::uint8_t) {}

void CQN_VeskObject::AddZId(std::uint32_t value, bool append) { AddId(z, value, append); }
void CQN_VeskObject::AddZ2Id(std::uint32_t value, bool append) { AddId(z2, value, append); }
void CQN_VeskObject::RemoveZId(std::uint32_t value) { RemoveId(z, value); }
void CQN_VeskObject::RemoveZ2Id(std::uint32_t value) { RemoveId(z2, value); }

bool CQN_VeskObject::HasZIds() const
{
    // The object's own list is checked first, then the subtree is searched until one object with
    // ids is found.
    return !z.empty() || std::any_of(children.begin(), children.end(), [](const auto& c) { return c->HasZIds(); });
}

bool CQN_VeskObject::HasZ2Ids() const
{
    return !z2.empty() || std::any_of(children.begin(), children.end(), [](const auto& c) { return c->HasZ2Ids(); });
}

// Appends to what the caller already has in the vector, descendants before the object itself.
// Duplicates are kept, so an id held by two objects appears twice.
void CQN_VeskObject::CollectZIds(std::vector<std::uint32_t>& out, bool recursive) const
{
    if (recursive)
        for (const auto& c : children)
            c->CollectZIds(out, true);
    out.insert(out.end(), z.begin(), z.end());
}

void CQN_VeskObject::CollectZ2Ids(std::vector<std::uint32_t>& out, bool recursive) const
{
    if (recursive)
        for (const auto& c : children)
            c->CollectZ2Ids(out, true);
    out.insert(out.end(), z2.begin(), z2.end());
}

// Only the two objects' own lists are merged, without their children. A null other changes
// nothing.
void CQN_VeskObject::MergeZIds(const CQN_VeskObject* other)
{
    if (other)
        MergeIds(z, other->z);
}

void CQN_VeskObject::MergeZ2Ids(const CQN_VeskObject* other)
{
    if (other)
        MergeIds(z2, other->z2);
}

bool CQN_VeskObject::HidePieceLayers()
{
    // Looks at direct children only and compares names exactly, including case. The result is
    // false whether or not a child was hidden.
    for (const auto& c : children) {
        const std::u16string& n = c->name.Str();
        if (n == u"Pieces" || n == u"Piece" || n == u"Embellishments" || n == u"Embellishment")
            c->SetVisible(false);
    }
    return false;
}

int CQN_VeskObject::CountPathEntries(bool recursive)
{
    // The own count comes from CountPathEntriesOwn; with recursive set, the totals of all
    // descendants are added.
    int count = CountPathEntriesOwn();
    if (recursive)
        for (auto& c : children)
            count += c->CountPathEntries(true);
    return count;
}

void CQN_VeskObject::SetToolData(CQN_OwnedRecord<CQN_VeskCutterSettingsToolData> record)
{
    // A layer keeps no record itself but gives each child a separate clone, since a record has one
    // owner. A nested layer passes it on in turn, and an empty record empties the children's
    // settings.
    if (kind == ObjectKind::Layer) {
        for (auto& c : children)
            c->SetToolData(record ? record.Clone() : CQN_OwnedRecord<CQN_VeskCutterSettingsToolData>());
        return;
    }
    tool_data = std::move(record);
}

void CQN_VeskObject::ClearToolData()
{
    // Unlike SetToolData this does not depend on the kind: the object and its whole subtree lose
    // their records.
    tool_data.reset();
    for (auto& c : children)
        c->ClearToolData();
}
