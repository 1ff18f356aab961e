#pragma once
/// The dialogs that the main window's commands open, registered by command.
/// A launcher of the main window checks what its command needs, builds the
/// registered dialog for the current page, its selection or the window, runs
/// it modally over the window with the command's template and dialog number,
/// and deletes it. The libraries that own the dialogs (effects, generators,
/// data sources, panels) register their builders from their registration
/// functions; a command with nothing registered is disabled.
///
/// The registry belongs to the interface thread.

#include <functional>
#include <map>
#include <memory>

class CQN_Dialog;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskSelection;

/// What a launcher hands the builder: the window that owns the dialog and
/// the current document, page and selection (each null when there is none),
/// and the layer of Layer Properties.
struct CQN_DialogLaunchContext
{
    CQN_Dialog* mainWindow = nullptr;
    CQN_VeskDocument* document = nullptr;
    CQN_VeskPage* page = nullptr;
    CQN_VeskSelection* selection = nullptr;
    CQN_VeskObject* layer = nullptr;
};

/// Builds the dialog of one command; null when it cannot (nothing is shown).
using DialogBuilder = std::function<std::unique_ptr<CQN_Dialog>(const CQN_DialogLaunchContext& context)>;

class CQN_DialogLaunchers
{
public:
    /// A later registration of the command replaces the earlier one; an
    /// empty builder removes it.
    void Register(int commandId, DialogBuilder builder);
    [[nodiscard]] const DialogBuilder* Find(int commandId) const;
    [[nodiscard]] bool Has(int commandId) const { return Find(commandId) != nullptr; }
    void Clear() { builders_.clear(); }

private:
    std::map<int, DialogBuilder> builders_;
};

/// The process-wide registry, empty until the libraries register.
CQN_DialogLaunchers& GetDialogLaunchers();
