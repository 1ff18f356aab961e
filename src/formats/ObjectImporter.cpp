#include "formats/ObjectImporter.h"

#include "model/object/Object.h"
#include "model/path/Path.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const CQN_VeskBounds& a, const CQN_VeskBounds& b)
{
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporter::Import(const CQN_FilePath&, uint32_t)
{
    return nullptr;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporter::ImportPage(const CQN_FilePath&, int, uint32_t)
{
    return nullptr;
}

bool CQN_VeskObjectImporter::TestFile(const CQN_FilePath&)
{
    return false;
}

bool CQN_VeskObjectImporter::MergeCompoundShapes(CQN_VeskObject* group)
{
    if (group == nullptr)
        return false;
    for (bool merged = true; merged;) {
        merged = false;
        const auto& children = group->Children();
        for (size_t a = 0; a < children.size() && !merged; ++a) {
            CQN_VeskObject* outer = children[a].get();
            if (outer->kind == ObjectKind::Image)
                continue;
            for (size_t b = 0; b < children.size() && !merged; ++b) {
                CQN_VeskObject* inner = children[b].get();
                if (inner == outer || inner->kind == ObjectKind::Image)
                    continue;
                CQN_VeskObject* into = nullptr;
                CQN_VeskObject* from = nullptr;
                if (Contains(outer->GetBounds(), inner->GetBounds())) {
                    into = outer;
                    from = inner;
                } else if (Contains(inner->GetBounds(), outer->GetBounds())) {
                    into = inner;
                    from = outer;
                }
                if (into == nullptr)
                    continue;
                for (const auto& entry : from->GetPathList().Paths())
                    into->GetPathList().AddPath(entry.get()->Clone(PathCloneBaseFromCurrent));
                into->UpdateVisualBounds();
                (void)group->RemoveChild(from, true);
                merged = true;
            }
        }
    }
    return true;
}

void CQN_ImporterRegistry::Register(const std::vector<std::string>& extensions, Factory factory)
{
    for (const std::string& extension : extensions)
        factories_[Lower(extension)] = factory;
}

std::unique_ptr<CQN_VeskObjectImporter> CQN_ImporterRegistry::Create(const std::string& extension) const
{
    const auto found = factories_.find(Lower(extension));
    return found == factories_.end() ? nullptr : found->second();
}

bool CQN_ImporterRegistry::Knows(const std::string& extension) const
{
    return factories_.count(Lower(extension)) != 0;
}
