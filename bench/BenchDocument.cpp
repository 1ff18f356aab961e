// Speed goals of the selection and undo: selecting every shape of a page,
// moving the selection as one undo step and undoing it, and deleting half of
// the shapes grow with the input, for top-level rectangles, top-level curved
// paths and the curved paths of one import.
#include "BenchSuite.h"
#include "BenchDesigns.h"

#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

/// Writes through more memory than the last-level cache holds, so that every
/// run starts cold: otherwise the small page stays in the cache between its
/// building and the timed work while the large one cannot, and the ratio
/// measures the cache size rather than the work.
void EvictCaches()
{
    static std::vector<unsigned char> buffer(std::size_t(128) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
}

/// What a page holds: small rectangles or small curved outlines, each on its
/// own, or the outlines as one import brings them (one object holding all).
enum class Design { Rects, Curves, ImportedCurves };

/// A page of `count` shapes of the design.
CQN_VeskPage* AddPage(CQN_VeskDocument& doc, int count, Design design)
{
    CQN_VeskPage* page = doc.AddNewPage();
    if (design == Design::Rects) {
        for (int i = 0; i < count; ++i)
            page->AddObject(documentfixtures::MakeRect((i % 100) * 0.2, (i / 100) * 0.2, 0.1, 0.1));
        return page;
    }
    std::unique_ptr<CQN_VeskObject> imported = benchdesigns::ImportedCurves(count);
    if (imported == nullptr)
        return page;
    if (design == Design::ImportedCurves) {
        (void)page->AddObject(std::move(imported));
        return page;
    }
    for (auto& shape : imported->RemoveAllChildren(false))
        (void)page->AddObject(std::move(shape));
    return page;
}

/// The objects whose half the delete goal takes: the page's own, or the
/// members of the import.
CQN_VeskObject* Container(CQN_VeskPage& page, Design design)
{
    CQN_VeskObject* root = page.GetRoot();
    return design == Design::ImportedCurves && root->GetChildCount() > 0 ? root->GetChild(0) : root;
}

/// Seconds spent on select all, a move recorded as one step, and its undo,
/// on a page of `count` rectangles; building the page is not timed. The best
/// of five runs, since the large page is bound by memory and feels the load
/// of the machine most.
double SecondsToSelectMoveUndo(int count, Design design)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        CQN_VeskDocument doc;
        CQN_VeskPage* page = AddPage(doc, count, design);
        EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        page->SelectAll(true);
        auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
        (void)action->SaveUndoState(0);
        CQN_VeskSelection& selection = page->GetSelection();
        selection.BeginTransform();
        selection.MoveBy(1.0, 0.5);
        selection.AddTransformUndoItems(action.get());
        (void)action->SaveRedoState(0);
        doc.GetUndoManager().Push(std::move(action));
        (void)doc.GetUndoManager().Undo();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

/// Seconds spent deleting every second shape of a page of `count`, as
/// one step with its undo items (the Delete command); selecting and
/// building the page are not timed.
double SecondsToDeleteHalf(int count, Design design)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        CQN_VeskDocument doc;
        CQN_VeskPage* page = AddPage(doc, count, design);
        CQN_VeskObject* root = Container(*page, design);
        for (int i = 0; i < int(root->GetChildCount()); i += 2)
            page->GetSelection().Add(root->GetChild(i));
        if (page->GetSelection().Count() * 2 < std::size_t(count))
            return 0; // nothing measured: the goal fails
        auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
        EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        (void)page->DeleteSelection(nullptr, action.get());
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

void RegisterBench_Document(BenchSuite& suite)
{
    struct Variant
    {
        const char* name;
        Design design;
    };
    for (const Variant& v : {Variant{"shapes", Design::Rects}, Variant{"curved paths", Design::Curves},
                             Variant{"curved paths of one import", Design::ImportedCurves}}) {
        const Design design = v.design;
        suite.Add(std::string("document: select all, move and undo, 100,000 ") + v.name + " vs 10,000", 15.0,
                  [design] {
                      return BenchSuite::Ratio(SecondsToSelectMoveUndo(100000, design),
                                               SecondsToSelectMoveUndo(10000, design));
                  });
        suite.Add(std::string("document: deleting every second of 200,000 ") + v.name + " vs 20,000", 15.0,
                  [design] {
                      return BenchSuite::Ratio(SecondsToDeleteHalf(200000, design), SecondsToDeleteHalf(20000, design));
                  });
    }
}
