// A seeded run of random Edit, Object and Path commands over random
// selections, then Undo until nothing is left to undo, must give back the
// document as it was before the first command: every object's kind, name,
// colours, and nodes where they lie on the mat, in their order.
#include "app/WorkspaceFixture.h"

#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <fmt/format.h>

#include <cmath>
#include <random>

namespace {

class RandomCommandsTest : public WorkspaceFixture
{
protected:
    /// Every page's objects, described with their nodes where they lie on
    /// the mat (to a millionth of a unit, so that a transform undone by its
    /// inverse compares equal).
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> lines;
        for (std::size_t p = 0; p < Document().PageCount(); ++p)
            for (const auto& child : Document().GetPage(p)->GetRoot()->children)
                Describe(*child, 0, lines);
        return lines;
    }

    static void Describe(const CQN_VeskObject& object, int depth, std::vector<std::string>& lines)
    {
        CQN_Color fill = object.fill_color;
        CQN_Color stroke = object.stroke_color;
        std::string line = fmt::format("{:{}}kind {} '{}' fill {:06x} stroke {:06x}", "", depth * 2,
                                       static_cast<int>(object.GetKind()), object.name.ToUtf8String(),
                                       fill.ToColorRef(), stroke.ToColorRef());
        std::unique_ptr<CQN_VeskObject> placed = object.Clone();
        placed->BakeTransform();
        const CQN_VeskPathList& paths = placed->GetPathList();
        const auto at = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; }; // no "-0"
        for (std::size_t i = 0; i < paths.GetCount(); ++i) {
            line += " |";
            for (const CQN_VeskPathNode& node : paths.GetPath(i)->Nodes())
                line += fmt::format(" {:.6f},{:.6f}", at(node.x), at(node.y));
        }
        lines.push_back(std::move(line));
        for (const auto& child : object.children)
            Describe(*child, depth + 1, lines);
    }

    /// Selects a random, possibly empty, subset of the page's top objects.
    void SelectSome(std::mt19937& random)
    {
        Selection().Clear();
        for (const auto& child : Page().GetRoot()->children)
            if (random() % 2 == 0)
                Selection().Add(child.get());
    }
};

constexpr Command kCommands[] = {
    Command::Copy, Command::Paste, Command::PasteInPlace, Command::Cut, Command::SelectAll,
    Command::Group, Command::Ungroup, Command::BringToFront, Command::BringForward, Command::SendBackward,
    Command::SendToBack, Command::FlipHorizontal, Command::FlipVertical, Command::AlignLeft,
    Command::AlignRight, Command::AlignTop, Command::AlignCenters, Command::DistributeToPage,
    Command::BreakApart, Command::Merge, Command::PathUnion, Command::PathIntersection,
    Command::PathExclude, Command::PathFrontMinusBack, Command::ReversePath, Command::ClosePath,
    Command::DividePaths, Command::FlattenPaths, Command::ObjectToPath, Command::SwapFillAndStroke,
    Command::Undo, Command::Redo,
};

} // namespace

TEST_F(RandomCommandsTest, UndoingEverythingGivesBackTheFirstDocument)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        ASSERT_TRUE(window->NewProject());
        AddSquare(1, 1);
        AddSquare(1.5, 1.25, 2);
        AddSquare(4, 3, 0.5);
        AddSquare(6, 1, 1.5);
        Page().GetRoot()->children.back()->fill_color = CQN_Color::FromRgb(1, 0, 0);
        const auto before = Snapshot();
        auto& undo = Document().GetUndoManager();
        ASSERT_FALSE(undo.CanUndo());

        std::mt19937 random(seed);
        for (int i = 0; i < 60; ++i) {
            SelectSome(random);
            Run(kCommands[random() % std::size(kCommands)]);
        }
        EXPECT_NE(Snapshot(), before) << "seed " << seed << ": the commands changed nothing";
        for (int guard = 0; undo.CanUndo() && guard < 500; ++guard)
            Run(Command::Undo);
        EXPECT_FALSE(undo.CanUndo()) << "seed " << seed;
        EXPECT_EQ(Snapshot(), before) << "seed " << seed;
    }
}
