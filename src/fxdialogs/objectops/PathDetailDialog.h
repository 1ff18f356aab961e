#pragma once
/// Path > Path Details: every drawing command of the selected objects' paths,
/// one row each with its points in inches whatever the document unit, beside
/// a preview of the objects in which the chosen row's command is drawn over
/// them. It changes nothing.
///
/// Borrows the selected objects for its run and owns the commands it lists.

#include "model/path/PathCommand.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPath;

class CQN_VeskPathDetailDialog : public CQN_Dialog
{
public:
    enum Item : int { Close = 1, CommandList = 1600, PathPreview = 1746, Status = 1764 };
    static constexpr int kTemplate = 557;
    static constexpr int kDialogNumber = 2935;
    static Layout Template();

    explicit CQN_VeskPathDetailDialog(const std::vector<CQN_VeskObject*>& objects);
    ~CQN_VeskPathDetailDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// The row texts of the path's commands, in inches; the last of a
    /// closed path ends in " close".
    [[nodiscard]] static std::vector<std::string> DescribePath(const CQN_VeskPath& path);
    [[nodiscard]] const std::vector<std::string>& Rows() const { return rows_; }

private:
    struct ListedCommand
    {
        std::unique_ptr<CQN_VeskPathCommand> command;
        double startX = 0, startY = 0; ///< where the command starts, internal units
    };
    void FillCommandList();
    void AddObject(CQN_VeskObject& object);
    void AddPathCommands(const CQN_VeskPath& path);
    void ShowSelectedCommand();

    std::vector<CQN_VeskObject*> objects_;
    std::vector<ListedCommand> commands_;
    std::vector<std::string> rows_;
    std::unique_ptr<CQN_VeskObject> highlight_;
    CQN_ControlListView list_;
    CQN_VeskControlObjectPathPreview preview_;
    CQN_ControlStaticText status_;
};
