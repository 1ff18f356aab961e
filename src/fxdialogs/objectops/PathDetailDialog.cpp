/*
 * Flattens the selected objects into one list of path commands and highlights the chosen one over
 * the preview. FillCommandList walks the objects down to their leaves and fills commands_ and
 * rows_ side by side, so one index serves the list row, its text and its command. Each command is
 * kept with the point where it starts, because a line or curve holds only the points that follow.
 * ShowSelectedCommand uses that start to draw the command as a shape of its own, leaving the
 * listed objects untouched.
 */
#include "fxdialogs/objectops/PathDetailDialog.h"

#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <fmt/format.h>

namespace {

constexpr double kInchPerUnit = 1.0 / 96.0;

std::string Describe(const CQN_VeskPathCommand& command)
{
    // Coordinates are stored at 96 units to the inch, so an X of 48 is printed as 0.5000.
    const auto x = [&command](int i) { return command.X(i) * kInchPerUnit; };
    const auto y = [&command](int i) { return command.Y(i) * kInchPerUnit; };
    switch (command.GetType()) {
    case CQN_VeskPathCommand::Type::Move:
        return fmt::format("M ({:.4f}, {:.4f})", x(0), y(0));
    case CQN_VeskPathCommand::Type::Line:
        return fmt::format("L ({:.4f}, {:.4f})", x(0), y(0));
    case CQN_VeskPathCommand::Type::Cubic:
        return fmt::format("C ({:.4f}, {:.4f}), ({:.4f}, {:.4f}), ({:.4f}, {:.4f})", x(0), y(0), x(1), y(1),
                           x(2), y(2));
    }
    return "Unknown";
}

} // namespace

Layout CQN_VeskPathDetailDialog::Template()
{
    return Window("Path Details",
                  Column({
                      Row({ListView(CommandList).Columns({""}).Lines(12).Chars(44).FixedWidth().Name("Path commands"),
                           Canvas(PathPreview, "preview").MinSize(220, 220).Name("Path preview").Grow(1)})
                          .Grow(1),
                      // a note beside Close, kept at the bottom right corner
                      Row({Stretch(), Label(Status), Buttons({Button(Close, "Close").Default()})}),
                  }))
        .Resizable();
}

// The vector of pointers is copied but the objects are not, so they must outlive the dialog. The
// preview is given the address of this copy, and as objects_ is declared before preview_, it is
// also destroyed after it.
CQN_VeskPathDetailDialog::CQN_VeskPathDetailDialog(const std::vector<CQN_VeskObject*>& objects)
    : objects_(objects)
{
}

// Defined here because highlight_ owns a CQN_VeskObject, which the header only declares; deleting
// it needs the full type.
CQN_VeskPathDetailDialog::~CQN_VeskPathDetailDialog() = default;

bool CQN_VeskPathDetailDialog::AttachControls()
{
    Bind(list_, CommandList);
    Bind(preview_, PathPreview);
    Bind(status_, Status);
    return true;
}

bool CQN_VeskPathDetailDialog::LoadControls()
{
    (void)status_.SetText(CQN_WideString());
    (void)preview_.SetObjects(&objects_);
    // wide enough for a curve's three points, and the list shows it whole
    (void)list_.SetColumnWidth(0, 400);
    (void)list_.FitWidthToColumns();
    FillCommandList();
    return true;
}

std::vector<std::string> CQN_VeskPathDetailDialog::DescribePath(const CQN_VeskPath& path)
{
    std::vector<std::unique_ptr<CQN_VeskPathCommand>> commands;
    path.ToCommands(commands);
    std::vector<std::string> rows;
    for (const auto& command : commands)
        rows.push_back(Describe(*command));
    // Closing adds no row of its own, which keeps one row per command: a closed path of one move
    // and two lines gives three rows, the third ending in " close". A path without commands gives
    // none.
    if (path.closed && !rows.empty())
        rows.back() += " close";
    return rows;
}

void CQN_VeskPathDetailDialog::FillCommandList()
{
    // Both vectors are emptied together, since a leftover entry in either would shift rows against
    // commands.
    commands_.clear();
    rows_.clear();
    (void)list_.DeleteAllItems();
    for (CQN_VeskObject* object : objects_)
        if (object != nullptr)
            AddObject(*object);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        item.item = static_cast<int>(i);
        item.text = CQN_WideString(rows_[i].c_str());
        item.param = static_cast<std::intptr_t>(i);
        (void)list_.InsertItem(item);
    }
}

void CQN_VeskPathDetailDialog::AddObject(CQN_VeskObject& object)
{
    // An object with children is listed through them alone; its own path list is not read.
    if (object.HasChildren()) {
        for (std::size_t i = 0; i < object.GetChildCount(); ++i)
            if (CQN_VeskObject* child = object.GetChild(static_cast<int>(i)))
                AddObject(*child);
        return;
    }
    if (CQN_VeskPathList* paths = object.GetEffectivePathList(EffectivePaths::All))
        for (std::size_t i = 0; i < paths->GetCount(); ++i)
            AddPathCommands(*paths->GetPath(i));
}

// Adds the path's commands and their row texts in the same order, so both vectors grow by the same
// count.
void CQN_VeskPathDetailDialog::AddPathCommands(const CQN_VeskPath& path)
{
    std::vector<std::unique_ptr<CQN_VeskPathCommand>> commands;
    path.ToCommands(commands);
    const std::vector<std::string> rows = DescribePath(path);
    double x = 0, y = 0;
    for (auto& command : commands) {
        // The end point is read before the command is moved into the list, after which the local
        // pointer is null. It becomes the start of the next command: after a move to (96, 0), a
        // following line is stored with that start.
        const double endX = command->EndX(), endY = command->EndY();
        commands_.push_back({std::move(command), x, y});
        x = endX;
        y = endY;
    }
    rows_.insert(rows_.end(), rows.begin(), rows.end());
}

void CQN_VeskPathDetailDialog::ShowSelectedCommand()
{
    const int row = list_.GetFirstSelectedIndex();
    if (row < 0 || row >= static_cast<int>(commands_.size()))
        return; // the last highlight stays
    const ListedCommand& chosen = commands_[static_cast<std::size_t>(row)];
    const CQN_VeskPathCommand& command = *chosen.command;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& paths = shape->path_list;
    if (command.GetType() == CQN_VeskPathCommand::Type::Move) {
        // A move draws nothing: a small cross marks its point.
        const double x = command.X(0), y = command.Y(0), r = 3;
        paths.MoveTo(x - r, y);
        paths.LineTo(x + r, y);
        paths.MoveTo(x, y - r);
        paths.LineTo(x, y + r);
    } else {
        // The command is redrawn as a path of its own, from the stored start to its end point. A
        // curve is added through the path that MoveTo returned, hence the null test in that branch
        // only.
        CQN_VeskPath* path = paths.MoveTo(chosen.startX, chosen.startY);
        if (command.GetType() == CQN_VeskPathCommand::Type::Line)
            paths.LineTo(command.X(0), command.Y(0));
        else if (path != nullptr)
            path->CurveTo(command.X(0), command.Y(0), command.X(1), command.Y(1), command.X(2), command.Y(2));
    }
    (void)paths.EndPath(0);
    // The paths were filled in directly, so the bounds are brought up to date before the shape is
    // shown.
    shape->UpdateVisualBounds();
    // The member keeps the shape alive after this method returns, as the preview is handed a plain
    // pointer.
    highlight_ = std::move(shape);
    preview_.ShowOverlay(highlight_.get());
}

bool CQN_VeskPathDetailDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == CommandList) {
        ShowSelectedCommand();
        return true;
    }
    return false;
}
