// File and folder choices over the toolkit's file dialog.
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QUrl>

#include "ui/files/FileFilters.h"
#include "ui/qt/QtSupport.h"

namespace {

using Responder = std::function<CQN_FileChoice(const CQN_FileDialogRequest&, FileDialogMode)>;

Responder& TheResponder()
{
    static Responder responder;
    return responder;
}

QString FolderOf(const CQN_FileDialogRequest& request)
{
    if ((request.flags & FileRequestFlag::InitialFolder) != 0)
        return QString::fromStdString(request.initialFolder.GetPathUtf8());
    if ((request.flags & FileRequestFlag::InitialFolderText) != 0)
        return ToQString(request.initialFolderText);
    return {};
}

/// The file type list of the toolkit's own dialog, or null.
QComboBox* TypeList(QFileDialog& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

/// Whether a save name (no folder) keeps its extension: one of the dialog's
/// types must take it. Otherwise it is not the extension of a type the
/// caller writes ("Card v1.2", "plan.project") and the default one follows.
bool TypeTakesName(const std::vector<CQN_FileFilter>& types, std::u16string_view fileName)
{
    return types.empty() || std::any_of(types.begin(), types.end(), [fileName](const CQN_FileFilter& type) {
               return type.Matches(fileName);
           });
}

/// Calls back, after the event, whenever the watched widget changes size.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QWidget& widget, std::function<void()> onResize)
        : QObject(&widget), onResize_(std::move(onResize))
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, onResize_, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> onResize_;
};

/// The toolkit sizes its dialog for a short folder and file name; the
/// dialog opens wide enough for the folder, the type names and the list's
/// columns, within the screen.
void FitToContent(QFileDialog& dialog)
{
    const QFontMetrics metrics = dialog.fontMetrics();
    QSize size =
        dialog.sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 150, metrics.lineSpacing() * 30));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // The places beside the list show their names whole.
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        splitter != nullptr && splitter->count() == 2)
        splitter->setSizes({metrics.averageCharWidth() * 24, size.width()});
    // Size, type and date get room for their usual texts; the name takes the
    // rest, but never less than its longest name: a list too narrow for that
    // scrolls sideways.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        list != nullptr && list->header() != nullptr) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Interactive);
        const int chars[] = {0, 11, 16, 25};
        for (int column = 1; column < header->count() && column < 4; ++column)
            header->resizeSection(column, metrics.averageCharWidth() * chars[column]);
        // Type names vary in length ("empty document", "plain text document"):
        // the type column widens to the longest one as each folder's files
        // and their types arrive, so that none is cut short.
        constexpr int kTypeColumn = 2;
        const auto widenTypeColumn = [list] {
            QHeaderView* h = list->header();
            if (h->count() <= kTypeColumn)
                return;
            const int before = h->sectionSize(kTypeColumn);
            list->resizeColumnToContents(kTypeColumn);
            if (h->sectionSize(kTypeColumn) < before)
                h->resizeSection(kTypeColumn, before);
        };
        constexpr int kNameColumn = 0;
        const auto fitNameColumn = [list] {
            QHeaderView* h = list->header();
            int others = 0;
            for (int column = kNameColumn + 1; column < h->count(); ++column)
                if (!h->isSectionHidden(column))
                    others += h->sectionSize(column);
            list->resizeColumnToContents(kNameColumn); // the longest name and the header's text
            h->resizeSection(kNameColumn,
                             std::max(h->sectionSize(kNameColumn), list->viewport()->width() - others));
        };
        const auto fitColumns = [widenTypeColumn, fitNameColumn] {
            widenTypeColumn();
            fitNameColumn();
        };
        if (QAbstractItemModel* model = list->model()) {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, list, fitColumns,
                             Qt::QueuedConnection);
            QObject::connect(model, &QAbstractItemModel::dataChanged, list, fitColumns, Qt::QueuedConnection);
        }
        // A folder whose files the model already holds (the name box's
        // suggestions read them) inserts no rows as the list enters it.
        if (auto* files = dialog.findChild<QFileSystemModel*>())
            QObject::connect(files, &QFileSystemModel::rootPathChanged, list, fitColumns,
                             Qt::QueuedConnection);
        new ResizeWatcher(*list->viewport(), fitNameColumn); // owned by the viewport
        fitNameColumn();
    }
}

/// Puts the caller's pane right of the file list and tells the caller of
/// every file the user selects; answers the pane's widget, or null.
QWidget* AdoptPreviewPane(QFileDialog& dialog, CQN_FileDialog& caller)
{
    CQN_Dialog* pane = caller.CreatePreviewPane();
    QWidget* widget = pane != nullptr ? DialogWidgetOf(*pane) : nullptr;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (widget == nullptr || grid == nullptr)
        return nullptr;
    widget->setParent(&dialog, Qt::Widget);
    grid->addWidget(widget, 0, grid->columnCount(), grid->rowCount(), 1);
    widget->show();
    // The list's selection, not its current row: a file picked from the name
    // box's suggestions, or typed whole, is selected without becoming
    // current. The list and the detail view share one selection.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (list != nullptr && list->selectionModel() != nullptr)
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog,
                         [&caller](const QItemSelection& selected, const QItemSelection&) {
                             const QModelIndexList rows = selected.indexes();
                             if (rows.isEmpty())
                                 return;
                             const QString file =
                                 rows.front().data(QFileSystemModel::FilePathRole).toString();
                             if (!file.isEmpty() && QFileInfo(file).isFile())
                                 caller.OnFileSelected(CQN_FilePath(file.toStdString()));
                         });
    // However the folder changes (a click, the "Look in" list, a typed path),
    // the list shows it anew and the file selected before is gone from it.
    if (auto* files = dialog.findChild<QFileSystemModel*>(); files != nullptr)
        QObject::connect(
            files, &QFileSystemModel::rootPathChanged, &dialog,
            [&caller](const QString& folder) { caller.OnFolderShown(CQN_FilePath(folder.toStdString())); });
    return widget;
}

/// The toolkit's dialog, which may be kept to one folder and the folders
/// below it: browsing out of it returns to it, and a path typed into the
/// name box that leads out of it is refused.
class BoundedFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    /// The toolkit's dialog stores its places when it is destroyed and every
    /// later dialog starts from them: a bounded dialog hands back the places
    /// it found, so that later dialogs keep theirs.
    ~BoundedFileDialog() override
    {
        if (!root_.isEmpty())
            setSidebarUrls(places_);
    }

    void KeepWithin(const QString& folder)
    {
        root_ = QDir::cleanPath(QDir(folder).absolutePath());
        places_ = sidebarUrls();
        setSidebarUrls({QUrl::fromLocalFile(root_)});
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
            if (!Contains(entered))
                setDirectory(root_);
        });
        // The "Look in" list is filled anew each time it opens, with the
        // folders above the current one, the computer and the recent places.
        if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo")); lookIn != nullptr)
            connect(lookIn->model(), &QAbstractItemModel::dataChanged, this,
                    [this, lookIn] { LimitLookIn(*lookIn); });
    }

    /// The types a save offers; a typed name that none of them takes gets
    /// the default extension.
    void SetSaveTypes(const std::vector<CQN_FileFilter>* types) { saveTypes_ = types; }

    void accept() override
    {
        AddDefaultSuffixForOtherTypes();
        if (!root_.isEmpty()) {
            const QStringList chosen = selectedFiles();
            if (!std::all_of(chosen.begin(), chosen.end(),
                             [this](const QString& path) { return Contains(path); })) {
                setDirectory(root_);
                if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->clear();
                    if (QCompleter* completer = name->completer(); completer != nullptr && completer->popup())
                        completer->popup()->hide();
                }
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    /// The role under which the "Look in" list keeps each entry's folder.
    static constexpr int kLookInFolderRole = Qt::UserRole + 1;

    /// Hides and disables the entries of the "Look in" list that lie outside
    /// the folder, so that neither the list nor the keys offer them; the
    /// heading of the recent places goes too when no place under it is left.
    void LimitLookIn(QComboBox& lookIn) const
    {
        auto* entries = qobject_cast<QStandardItemModel*>(lookIn.model());
        auto* list = qobject_cast<QListView*>(lookIn.view());
        if (entries == nullptr || list == nullptr)
            return;
        int heading = -1;
        bool placeUnderHeading = false;
        for (int row = 0; row < entries->rowCount(); ++row) {
            QStandardItem* entry = entries->item(row);
            if (entry == nullptr)
                continue;
            const QVariant folder = entry->data(kLookInFolderRole);
            if (!folder.isValid()) {
                heading = row;
                placeUnderHeading = false;
                continue;
            }
            // The computer itself has no local path.
            const QString path = folder.toUrl().toLocalFile();
            const bool inside = !path.isEmpty() && Contains(path);
            list->setRowHidden(row, !inside);
            if (!inside && entry->isEnabled())
                entry->setEnabled(false);
            placeUnderHeading = placeUnderHeading || (inside && heading >= 0);
        }
        if (heading >= 0)
            list->setRowHidden(heading, !placeUnderHeading);
    }

    [[nodiscard]] bool Contains(const QString& path) const
    {
        const QString clean = QDir::cleanPath(QDir(path).absolutePath());
        return clean == root_ ||
               clean.startsWith(root_.endsWith(QLatin1Char('/')) ? root_ : root_ + QLatin1Char('/'));
    }

    /// The toolkit adds the default extension to a name without a dot; a
    /// name whose dot starts no offered type gets it too, before the dialog
    /// asks about replacing a file, so the question names the file written.
    void AddDefaultSuffixForOtherTypes()
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (acceptMode() != AcceptSave || saveTypes_ == nullptr || defaultSuffix().isEmpty() ||
            name == nullptr)
            return;
        const QString typed = name->text();
        const QString file = QFileInfo(typed).fileName();
        if (!file.contains(QLatin1Char('.')) || QFileInfo(directory().absoluteFilePath(typed)).isDir() ||
            TypeTakesName(*saveTypes_, FromQString(file).View()))
            return;
        name->setText(typed + QLatin1Char('.') + defaultSuffix());
    }

    const std::vector<CQN_FileFilter>* saveTypes_ = nullptr;
    QString root_;       ///< empty: the whole file system
    QList<QUrl> places_; ///< the places before the dialog was bounded
};

/// Shows the toolkit's dialog for the request.
CQN_FileChoice ShowDialog(const CQN_FileDialogRequest& request, FileDialogMode mode, CQN_Dialog* owner,
                          CQN_FileDialog& caller)
{
    QWidget* parent = owner != nullptr ? DialogWidgetOf(*owner) : nullptr;
    BoundedFileDialog dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The toolkit's own dialog: it adds the default extension before it asks
    // about replacing a file, and matches filters without regard to case.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if ((request.flags & FileRequestFlag::Title) != 0)
        dialog.setWindowTitle(ToQString(request.title));
    const QString folder = FolderOf(request);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    QStringList filters;
    if (mode != FileDialogMode::Folder) {
        for (const CQN_WideString& filter : ToolkitFilters(RequestFilterText(request).View()))
            filters << ToQString(filter);
        dialog.setNameFilters(filters);
        const int initial = std::max(0, request.initialFilterIndex - 1);
        if (initial < filters.size())
            dialog.selectNameFilter(filters[initial]);
        if ((request.flags & FileRequestFlag::InitialFileName) != 0)
            dialog.selectFile(ToQString(request.initialFileName));
    }
    switch (mode) {
    case FileDialogMode::Save: {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if ((request.flags & FileRequestFlag::DefaultExtension) != 0)
            dialog.setDefaultSuffix(ToQString(request.defaultExtension));
        if ((request.flags & FileRequestFlag::Filters) != 0)
            dialog.SetSaveTypes(&request.filters.entries);
        // Choosing another type gives the typed name that type's extension.
        // This runs after the dialog's own renaming, which would take the
        // case-blind pattern ("[pP][dD][fF]") for the extension.
        QComboBox* types = TypeList(dialog);
        if (types != nullptr && (request.flags & FileRequestFlag::Filters) != 0)
            QObject::connect(types, &QComboBox::activated, &dialog, [&dialog, &request](int row) {
                if (row < 0 || static_cast<std::size_t>(row) >= request.filters.entries.size())
                    return;
                const CQN_WideString extension =
                    FilterExtension(request.filters.entries[static_cast<std::size_t>(row)]);
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (extension.IsEmpty() || name == nullptr)
                    return;
                dialog.setDefaultSuffix(ToQString(extension));
                if (!name->text().isEmpty())
                    name->setText(ToQString(ReplaceFileNameExtension(FromQString(name->text()), extension)));
            });
        break;
    }
    case FileDialogMode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & FileRequestFlag::MultipleFiles) != 0 ? QFileDialog::ExistingFiles
                                                                                 : QFileDialog::ExistingFile);
        break;
    case FileDialogMode::Folder: {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if ((request.flags & FileRequestFlag::InitialFolder) != 0 && !folder.isEmpty()) {
            // The chosen folder must lie in the initial folder.
            dialog.KeepWithin(folder);
        }
        break;
    }
    }
    QPointer<QWidget> pane = mode == FileDialogMode::Open ? AdoptPreviewPane(dialog, caller) : nullptr;
    FitToContent(dialog);
    const int answer = dialog.exec();
    if (pane != nullptr) { // the pane's window stays its dialog's
        pane->hide();
        pane->setParent(nullptr, Qt::Widget);
    }
    caller.ClosePreviewPane();
    CQN_FileChoice choice;
    if (answer != QDialog::Accepted)
        return choice;
    choice.accepted = true;
    for (const QString& file : dialog.selectedFiles())
        choice.paths.emplace_back(file.toStdString());
    // The dialog answers a filter by its shown text, which lacks the
    // patterns, so the row comes from the type list.
    if (QComboBox* types = TypeList(dialog); types != nullptr && types->currentIndex() < filters.size())
        choice.filterIndex = std::max(0, types->currentIndex());
    else
        choice.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return choice;
}

} // namespace

void SetFileDialogResponder(Responder responder)
{
    TheResponder() = std::move(responder);
}

bool CQN_FileDialog::Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner, Handler handler)
{
    completedEvent.DeleteAllHandlers();
    if (handler)
        completedEvent.Connect(std::move(handler));
    result_ = std::make_unique<CQN_FileDialogResult>();
    request_ = std::move(request);
    if (request_ == nullptr)
        return false;
    result_->tag = request_->tag;
    if (mode_ != FileDialogMode::Save && mode_ != FileDialogMode::Open && mode_ != FileDialogMode::Folder)
        return false;
    CQN_FileChoice choice =
        TheResponder() ? TheResponder()(*request_, mode_) : ShowDialog(*request_, mode_, owner, *this);
    if (!choice.accepted || choice.paths.empty()) {
        result_->ok = false;
        return false;
    }
    if (mode_ == FileDialogMode::Save) {
        const CQN_FilePath& chosen = choice.paths.front();
        const bool otherType =
            (request_->flags & FileRequestFlag::Filters) != 0 &&
            !TypeTakesName(request_->filters.entries, CQN_WideString::FromUtf8(chosen.GetFileName()).View());
        if ((request_->flags & FileRequestFlag::DefaultExtension) != 0 &&
            !request_->defaultExtension.IsEmpty() && (chosen.GetExtension().empty() || otherType))
            choice.paths.front().SetPath(chosen.GetPathUtf8() + "." + request_->defaultExtension.ToUtf8());
        result_->filterIndex = choice.filterIndex;
        if (choice.filterIndex >= 0 && static_cast<std::size_t>(choice.filterIndex) < formatCodes.size())
            result_->formatCode = formatCodes[static_cast<std::size_t>(choice.filterIndex)];
    }
    result_->path = choice.paths.front();
    if (mode_ == FileDialogMode::Open && (request_->flags & FileRequestFlag::MultipleFiles) != 0) {
        result_->fileCount = static_cast<int>(choice.paths.size());
        result_->morePaths.assign(choice.paths.begin() + 1, choice.paths.end());
    }
    result_->ok = true;
    NotifyCompleted();
    return true;
}
