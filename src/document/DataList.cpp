/*
 * Keeps the open documents in order with a borrowed pointer to the current one, and makes the
 * application's list reachable from anywhere through a registry of living lists. A list enters the
 * registry when constructed and leaves it when destroyed; the free functions at the end search it,
 * and the text caret is found through them. The methods that add, select or close documents leave
 * `current` either null or pointing to a listed document.
 */
#include "document/DataList.h"

#include "document/autosave/Process.h"
#include "document/undo/UndoManager.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

std::vector<CQN_VeskDataList*>& Registry()
{
    // Built on first use, inside the first list's constructor, so it outlives even a list with
    // static storage.
    static std::vector<CQN_VeskDataList*> lists;
    return lists;
}

TextCaretPoint* CurrentCaret()
{
    // Looked up at each call, so the caret follows a switch or close of the current document.
    CQN_VeskDocument* doc = GetCurrentDocument();
    return doc ? &doc->caret : nullptr;
}

/// The number of a title "Untitled-<n>", or 0.
int UntitledNumber(const CQN_WideString& title)
{
    const std::string t = title.ToUtf8String();
    constexpr std::string_view prefix = "Untitled-";
    if (t.size() <= prefix.size() || t.compare(0, prefix.size(), prefix) != 0)
        return 0;
    int n = 0;
    const char* first = t.data() + prefix.size();
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // The digits must run to the end: "Untitled-3" gives 3, while "Untitled-3b" and a number too
    // large for an int give 0.
    return ec == std::errc() && end == last ? n : 0;
}

} // namespace

CQN_VeskDataList::CQN_VeskDataList(bool isSecondary) : secondary(isSecondary)
{
    fonts.SetRecentCapacity(20);
    Registry().push_back(this);
    if (!secondary)
        SetTextCaretProvider(&CurrentCaret);
}

CQN_VeskDataList::~CQN_VeskDataList()
{
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The list has left the registry and has no current document before the documents' destructors
    // run.
    current = nullptr;
    documents.clear();
}

void CQN_VeskDataList::SetCurrent(CQN_VeskDocument* document)
{
    if (!document || IndexOf(document) >= 0)
        current = document;
}

int CQN_VeskDataList::IndexOf(const CQN_VeskDocument* document) const
{
    for (std::size_t i = 0; i < documents.size(); ++i)
        if (documents[i].get() == document)
            return int(i);
    return -1;
}

CQN_VeskDocument* CQN_VeskDataList::AddDocument(std::unique_ptr<CQN_VeskDocument> document, unsigned flags)
{
    if (!document)
        return nullptr;
    // The name is chosen before the document is listed, so its own title does not take part in the
    // search.
    if (flags & AddDocumentName)
        NextUntitledName(document->title);
    CQN_VeskDocument* doc = document.get();
    // The document's undo folder: named by this run of this process, so that
    // a later start can tell a dead process's records from a running one's,
    // and never writes over a record a dead run of the same id left.
    (void)ThisProcessLock().Acquire();
    CQN_FilePath folder = UndoRootFolder();
    if (!folder.IsEmpty()) // else the document goes without an undo folder
        folder.AppendComponent(ThisRunUndoFolderPrefix() + std::to_string(doc->serial));
    CQN_UndoManager& undo = doc->GetUndoManager();
    undo.SetFolder(folder);
    undo.SetLimit(kUndoLimit);
    doc->SetAutosaveFolder(folder);
    documents.push_back(std::move(document));
    // The keep-current flag has no effect while nothing is current.
    if (!(flags & AddDocumentKeepCurrent) || !current)
        current = doc;
    return doc;
}

void CQN_VeskDataList::NextUntitledName(CQN_WideString& out) const
{
    for (int n = 1;; ++n) {
        // With "Untitled-1" and "Untitled-3" open, n = 2 is the first unused number.
        const bool used = std::any_of(documents.begin(), documents.end(),
                                      [&](const auto& d) { return UntitledNumber(d->title) == n; });
        if (!used) {
            out.Format("Untitled-%d", n);
            return;
        }
    }
}

bool CQN_VeskDataList::CloseDocument(std::int32_t serial)
{
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (documents[i]->serial != serial)
            continue;
        const bool wasCurrent = documents[i].get() == current;
        std::unique_ptr<CQN_VeskDocument> closing = std::move(documents[i]);
        documents.erase(documents.begin() + std::ptrdiff_t(i));
        if (wasCurrent)
            current = documents.empty() ? nullptr : documents[i > 0 ? i - 1 : 0].get();
        // Destroyed last, when the list no longer holds it and `current` already points elsewhere.
        // Closing index 2 selects index 1; closing index 0 selects the new first document.
        closing.reset();
        return true;
    }
    return false;
}

bool CQN_VeskDataList::MoveDocument(int from, int to)
{
    from = std::max(0, from);
    to = std::max(0, to);
    if (from == to || std::size_t(from) >= documents.size())
        return false;
    std::unique_ptr<CQN_VeskDocument> moving = std::move(documents[std::size_t(from)]);
    documents.erase(documents.begin() + from);
    // `to` counts positions before the removal: moving 0 to 2 in A B C gives B A C. `current` is a
    // pointer and needs no update.
    const int at = std::min(to > from ? to - 1 : to, int(documents.size()));
    documents.insert(documents.begin() + at, std::move(moving));
    return true;
}

CQN_VeskDocument* CQN_VeskDataList::FindByPath(const CQN_FilePath& path) const
{
    // Unsaved documents have an empty path, so an empty `path` matches none of them.
    for (const auto& d : documents)
        if (!d->file_path.IsEmpty() && d->file_path.GetPathUtf8() == path.GetPathUtf8())
            return d.get();
    return nullptr;
}

CQN_VeskDocument* CQN_VeskDataList::FindBySerial(std::int32_t serial) const
{
    for (const auto& d : documents)
        if (d->serial == serial)
            return d.get();
    return nullptr;
}

CQN_VeskDataList* GetDataList()
{
    for (CQN_VeskDataList* l : Registry())
        if (!l->secondary)
            return l;
    return nullptr;
}

CQN_VeskDocument* GetCurrentDocument()
{
    CQN_VeskDataList* list = GetDataList();
    return list ? list->GetCurrent() : nullptr;
}
