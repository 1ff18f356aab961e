/*
 * Turns lines of text from the message port into typed messages and carries them out on the main
 * window. The port's callback parses each line and drops what is no message, then posts the rest
 * to the interface thread, where delivery acts on the window. Parsing judges only the form of a
 * line; whether a file exists, a command is enabled or the window has already quit is tested at
 * delivery, since that can change while a message waits. A shared token tells a waiting message
 * whether its listener still lives.
 */
#include "app/WindowMessages.h"

#include "app/Application.h"
#include "app/Commands.h"
#include "app/ProjectFiles.h"
#include "app/WorkspaceUI.h"
#include "formats/ObjectImporter.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "ui/core/Interface.h"

#include <charconv>

namespace {

// Accepts text only if the number fills it: "12" passes, while "12x", " 12" and "+12" fail. A
// failed read may still have stored a value, as "12x" stores 12, so callers must go by the result.
template <class Number> bool ReadWhole(std::string_view text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

/// A path a message names: not empty and an existing file.
bool NamesExistingFile(const std::string& text)
{
    return !text.empty() && CQN_FilePath(text).Exists();
}

} // namespace

CQN_VeskWindowMessage ParseWindowMessage(std::string_view line)
{
    using Kind = CQN_VeskWindowMessage::Kind;
    // Starts as Kind::None, and the kind is set only once the line has passed its tests. An early
    // return may carry a brand id already read, but still counts as no message.
    CQN_VeskWindowMessage message;
    // A NUL is valid UTF-8, so it needs a test of its own.
    if (line.find('\0') != std::string_view::npos || !IsValidUtf8(line))
        return message;
    const std::size_t space = line.find(' ');
    const std::string_view head = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (head == kReloadCutterPrefsMessage) {
        // "reload-cutter-prefs 7 -1" gives brand 7 and model -1. A second space between the
        // numbers would become part of the model text and fail the read.
        const std::size_t gap = rest.find(' ');
        if (gap == std::string_view::npos || !ReadWhole(rest.substr(0, gap), message.brandId) ||
            !ReadWhole(rest.substr(gap + 1), message.modelIndex))
            return message;
        message.kind = Kind::ReloadCutterPrefs;
        return message;
    }
    int code = 0;
    if (!ReadWhole(head, code))
        return message;
    if (code == kQuitMessageCode) {
        // Quit must stand alone: even "32823 " with a trailing space is ignored.
        if (space == std::string_view::npos)
            message.kind = Kind::Quit;
        return message;
    }
    switch (static_cast<CopyDataCode>(code)) {
    case CopyDataCode::ImportNamedDesign:
    case CopyDataCode::OpenProjectAfterQuestion:
    case CopyDataCode::Accepted:
    case CopyDataCode::OpenOrImport:
        // Only the first space separates, so a path keeps its own spaces. "1012" alone is refused
        // here, while "1012 " passes with an empty text that delivery turns down.
        if (space == std::string_view::npos)
            return message;
        message.kind = Kind::CopyData;
        message.code = static_cast<CopyDataCode>(code);
        message.text = std::string(rest);
        return message;
    }
    return message; // an unknown code
}

bool DeliverWindowMessage(CQN_VeskWorkspaceUI& window, const CQN_VeskWindowMessage& message)
{
    using Kind = CQN_VeskWindowMessage::Kind;
    // The window may have quit between the posting of a message and its turn here.
    if (window.HasQuit())
        return false;
    switch (message.kind) {
    case Kind::None:
        return false;
    case Kind::Quit:
        // Nobody is asked, so unsaved work is kept for the next start to
        // recover rather than thrown away.
        window.KeepUnsavedWorkForRecovery();
        window.Shutdown();
        return true;
    case Kind::ReloadCutterPrefs:
        // Every negative index becomes -1, so -5 also means any model.
        return window.ReloadCutterPrefs(message.brandId, message.modelIndex < 0 ? -1 : message.modelIndex);
    case Kind::CopyData:
        break;
    }
    switch (message.code) {
    case CopyDataCode::ImportNamedDesign: {
        // The name goes through the command line's own check: a plain file
        // name of the Import folder, never a path out of it.
        const CQN_VeskCommandLine line = ParseCommandLine({std::string(), "/i", message.text});
        if (line.kind != CQN_VeskCommandLine::Kind::ImportNamed)
            return false;
        HandleCommandLine(window, line);
        window.BringToTop();
        return true;
    }
    case CopyDataCode::OpenProjectAfterQuestion:
        // Projects open as the command line opens them: only where the
        // program opens projects at all.
        if (!NamesExistingFile(message.text) || !window.IsCommandEnabled(Id(Command::OpenProject)))
            return false;
        return window.OpenPath(CQN_FilePath(message.text), CQN_VeskWorkspaceUI::kOpenAfterSaveQuestion);
    case CopyDataCode::Accepted:
        return false;
    case CopyDataCode::OpenOrImport: {
        if (!NamesExistingFile(message.text))
            return false;
        const CQN_FilePath path(message.text);
        if (IsProjectExtension(LowerExtension(path))) {
            if (!window.IsCommandEnabled(Id(Command::OpenProject)))
                return false;
            window.OpenProjectIntoCurrentDocument(path);
        } else {
            window.ImportIntoCurrentDocument(path, ImportKeepCoordinates | ImportDropRegMarks);
        }
        window.BringToTop();
        return true;
    }
    }
    return false;
}

std::string WindowMessagePortPath()
{
    // Without the folder the result stays empty; appending the name anyway would give "/messages"
    // at the file system's root.
    const std::string run = GetRunTempFolder();
    return run.empty() ? std::string() : run + "/messages";
}

CQN_VeskWindowMessages::~CQN_VeskWindowMessages()
{
    port_.Stop(); // before the window it posts to can go
}

bool CQN_VeskWindowMessages::Listen(const std::string& path)
{
    // The callback holds the token weakly, so it does not keep it alive. A posted message can
    // outlast this object; it then finds the token expired and leaves window_ untouched. The test
    // does not lock the token, so this object must be destroyed on the interface thread.
    return port_.Listen(path, [this, alive = std::weak_ptr<int>(alive_)](std::string line) {
        CQN_VeskWindowMessage message = ParseWindowMessage(line);
        if (message.kind == CQN_VeskWindowMessage::Kind::None)
            return;
        PostToInterfaceThread([this, alive, message = std::move(message)] {
            if (!alive.expired())
                (void)DeliverWindowMessage(window_, message);
        });
    });
}
