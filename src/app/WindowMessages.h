#pragma once
/// Messages that other programs of this user send to the running main
/// window: bridge plug-ins hand over designs and projects, programs of the
/// family ask a cutter to re-read its preferences, and an installer asks the
/// program to quit. They come through the message port (one line each, in
/// UTF-8), are read on its listener thread and carried out on the interface
/// thread. A line is a message code, then one space and its text:
///
///     1000 <design name>      imports "<name>.svg" of the run's Import folder
///     1002 <project path>     opens the project after the save question
///     1011 <path>             accepted; nothing follows
///     1012 <path>             a project opens into the current document, any
///                             other file is imported into it
///     reload-cutter-prefs <brand id> <model index, or -1 for any>
///     32823                   quits at once, asking nothing and saving nothing
///
/// Unknown codes, malformed lines and paths of no existing file are ignored.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/MessagePort.h"

class CQN_VeskWorkspaceUI;

/// The codes of the hand-over messages; their values are those senders use.
enum class CopyDataCode : int {
    ImportNamedDesign = 1000,
    OpenProjectAfterQuestion = 1002,
    Accepted = 1011,
    OpenOrImport = 1012,
};
/// The message that quits without a question.
inline constexpr int kQuitMessageCode = 32823;
/// The message that asks one of the user's cutters to re-read its preferences.
inline constexpr std::string_view kReloadCutterPrefsMessage = "reload-cutter-prefs";

/// One message as read from its line.
struct CQN_VeskWindowMessage
{
    enum class Kind { None, CopyData, ReloadCutterPrefs, Quit };
    Kind kind = Kind::None;
    CopyDataCode code = CopyDataCode::Accepted;
    std::string text; ///< UTF-8, for the hand-over codes
    std::uint32_t brandId = 0;
    int modelIndex = -1; ///< negative: any model
};

/// Reads one line (without its newline); Kind::None for a line that is no
/// message.
[[nodiscard]] CQN_VeskWindowMessage ParseWindowMessage(std::string_view line);
/// Carries out the message; interface thread only. False when it did nothing.
bool DeliverWindowMessage(CQN_VeskWorkspaceUI& window, const CQN_VeskWindowMessage& message);
/// Where the running program listens: "messages" in the private run folder,
/// a path fixed for the user. Empty without that folder.
[[nodiscard]] std::string WindowMessagePortPath();

/// The main window's message port: listens while it lives and posts every
/// message to the interface thread, where it reaches the window unless the
/// window has gone. Owned by the run step, beside the window.
class CQN_VeskWindowMessages
{
public:
    explicit CQN_VeskWindowMessages(CQN_VeskWorkspaceUI& window) : window_(window) {}
    ~CQN_VeskWindowMessages();
    CQN_VeskWindowMessages(const CQN_VeskWindowMessages&) = delete;
    CQN_VeskWindowMessages& operator=(const CQN_VeskWindowMessages&) = delete;

    /// False when the port cannot be made or another run listens there
    /// already (that run then gets the messages).
    bool Listen(const std::string& path);

private:
    CQN_VeskWorkspaceUI& window_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    vd::platform::MessagePort port_;
};
