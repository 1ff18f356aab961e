#pragma once
// A main window with the program's registered services and one new project,
// the boxes answered by the test, and helpers that put one-inch squares on
// the current page.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoManager.h"
#include "model/FontFixtures.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "options/KeptSettings.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

/// The program's own fonts; Use() makes them the process font set with the
/// stock glyph attributes, until the object goes.
struct ProgramFonts
{
    ProgramFonts()
    {
        LoadInstalledFonts(fonts, InstallationFontFolders(CQN_FilePath(std::getenv("VARDENO_RESOURCES"))),
                           CQN_FilePath(), nullptr);
    }
    ~ProgramFonts()
    {
        SetProcessFontSet(nullptr);
        ProcessGlyphAttributes().SetDefaults();
    }
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;
    void Use()
    {
        SetProcessFontSet(&fonts);
        ProcessGlyphAttributes().SetDefaults();
    }

    FontSet fonts;
};

/// The window's own dialogs are answered with OK as they stand.
inline void AnswerDialogsWithOk(CQN_VeskWorkspaceUI& window)
{
    window.dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&dialog] { CQN_DialogDriver(dialog).Click(kIdOk); });
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
}

/// The distort tool drags the bottom-right corner of the square (1, 1)-(2, 2)
/// to (3, 3): the frame (1, 1), (2, 1), (3, 3), (1, 2) spans 2 x 2 inches.
/// The run stays open.
inline void DragDistortCorner(CQN_VeskWorkspaceUI& window, CQN_VeskControlMat& canvas)
{
    window.SetTool(static_cast<int>(ToolId::Distort), 0);
    const auto device = [&](double x, double y) {
        double dx = 0, dy = 0;
        canvas.MatToDevice(x, y, dx, dy);
        return std::pair{static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy))};
    };
    const auto [fromX, fromY] = device(2, 2);
    const auto [toX, toY] = device(3, 3);
    (void)canvas.OnMouseDown(fromX, fromY, 0);
    (void)canvas.OnMouseMove(toX, toY, 0);
    (void)canvas.OnMouseUp(toX, toY, 0);
}

/// A main window (or a subclass of it) with the program's registered services.
template <class Window = CQN_VeskWorkspaceUI>
std::unique_ptr<Window> MakeMainWindow()
{
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    auto window = std::make_unique<Window>(std::move(files), std::move(importers));
    // Keys held on the test display's keyboard do not change how a test starts.
    window->SetHeldKeysProbe([](std::span<const vd::platform::KeySymbol>) {
        return std::vector<vd::platform::KeySymbol>{};
    });
    return window;
}

class WorkspaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.text.ToUtf8String());
            boxIcons.push_back(info.style & MessageBoxStyle::IconMask);
            return boxAnswer;
        });
        SetFileDialogResponder([this](const CQN_FileDialogRequest& request, FileDialogMode) {
            proposed.push_back(request.initialFileName.ToUtf8String());
            CQN_FileChoice choice;
            choice.accepted = !fileAnswer.empty();
            if (choice.accepted)
                choice.paths.push_back(CQN_FilePath(fileAnswer));
            return choice;
        });
        window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        // The window's own dialogs are answered with OK as they stand;
        // tests that look into one give a runner of their own.
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject());
    }

    void TearDown() override
    {
        window.reset();
        SetMessageBoxResponder({});
        SetFileDialogResponder({});
    }

    /// The options, data folders and settings file as the test found them,
    /// put back once the window is gone.
    KeptSettings kept;

    using Script = std::function<void(CQN_Dialog&, CQN_DialogDriver&)>;
    /// The window's own dialogs run the scripts queued for their template
    /// numbers, in turn; a dialog without a script is not shown (-1). A
    /// script that leaves its dialog open fails the test and closes it.
    void ScriptDialogs()
    {
        window->dialogRunner = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            shown.push_back(templateNumber);
            auto& queue = scripts[templateNumber];
            if (queue.empty())
                return -1;
            Script script = queue.front();
            queue.erase(queue.begin());
            PostToInterfaceThread([&dialog, script] {
                CQN_DialogDriver driver(dialog);
                script(dialog, driver);
                if (!dialog.HasEnded()) {
                    ADD_FAILURE() << "the script left the dialog open";
                    driver.CloseBox();
                }
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
    }

    void Run(Command command) { window->DispatchCommand(Id(command), {CommandCode::Accelerator, nullptr}); }

    CQN_VeskDocument& Document() { return *window->GetCurrentDocument(); }
    CQN_VeskPage& Page() { return *window->GetCurrentPage(); }
    CQN_VeskSelection& Selection() { return Page().GetSelection(); }

    /// A click of the current tool on the mat at (x, y), inches.
    void ClickMat(double x, double y)
    {
        CQN_VeskControlMat& canvas = *window->GetMatCanvas();
        double dx = 0, dy = 0;
        canvas.MatToDevice(x, y, dx, dy);
        (void)canvas.OnMouseDown(static_cast<int>(dx), static_cast<int>(dy), 0);
        (void)canvas.OnMouseUp(static_cast<int>(dx), static_cast<int>(dy), 0);
    }

    /// The type tool on, typing Liberation Sans one inch tall, its caret
    /// placed by a click at (x, y), inches.
    void StartTypingAt(double x, double y)
    {
        ASSERT_TRUE(
            ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        ProcessGlyphAttributes().size = 1.0;
        window->SetTool(2, 0);
        ClickMat(x, y);
    }

    /// A square of the side at (x, y), inches, added to the page and selected.
    CQN_VeskObject* AddSquare(double x, double y, double side = 1.0)
    {
        auto shape = documentfixtures::MakeRect(x, y, side, side);
        CQN_VeskObject* added = shape.get();
        EXPECT_TRUE(Page().AddObject(std::move(shape), 0, nullptr));
        Selection().Add(added);
        return added;
    }

    /// A square whose first path is being drawn with the pen, as the draw
    /// tool keeps it: two segments from (96, 96), the document's pen object.
    CQN_VeskPath* AddPenPathInProgress()
    {
        CQN_VeskObject* pen = AddSquare(1, 1);
        CQN_VeskPath* path = pen->GetPathList().GetPath(0);
        if (path == nullptr)
            return nullptr;
        path->StartPenPath(96, 96);
        path->AppendPenSegment(192, 96, false);
        path->AppendPenSegment(192, 192, false);
        pen->GetPathList().SetPenPath(path);
        Document().penObject = pen;
        return path;
    }

    /// The object's left and top, inches.
    static std::pair<double, double> Position(CQN_VeskObject& object)
    {
        double x = 0, y = 0;
        object.GetPosition(x, y);
        return {x, y};
    }

    /// The Undo item's caption without its shortcut.
    std::string UndoText() const
    {
        const std::string text = window->CommandText(Id(Command::Undo), CQN_WideString("Undo\tCtrl+Z")).ToUtf8String();
        return text.substr(0, text.find('\t'));
    }
    std::size_t UndoCount() const { return window->GetCurrentDocument()->GetUndoManager().Count(); }

    std::unique_ptr<CQN_VeskWorkspaceUI> window;
    std::vector<std::string> boxes;
    std::vector<std::uint32_t> boxIcons; ///< the icon of each box, in the order shown
    std::vector<std::string> proposed;
    int boxAnswer = kIdCancel;
    std::string fileAnswer;
    std::map<int, std::vector<Script>> scripts; ///< ScriptDialogs: by template number
    std::vector<int> shown;                     ///< ScriptDialogs: the templates run, in order
};
