#pragma once
/// Message boxes: every message to the user goes through these. A box is
/// modal to its owner, shows the formatted text, has its second button as the
/// default (No in a Yes/No question) unless its style names another, and
/// hands the user's answer to the request's handler. A question whose second
/// answer throws work away names its first button (DefaultButton1), so that
/// Enter keeps the work. Escape and the close box answer Cancel where there is
/// one, else the last button. Captions of the Yes, No and Cancel buttons may
/// be replaced per request.
///
/// Tests answer boxes instead of the user (SetMessageBoxResponder); nothing
/// is shown then.

#include <cstdint>
#include <functional>

#include "foundation/text/WideString.h"
#include "ui/core/Event.h"

class CQN_Dialog;

/// Style bits of a box, as callers pass them (16 error, 64 information, 52 a
/// warning with Yes and No, 65587 a warning with Yes, No and Cancel).
namespace MessageBoxStyle {
inline constexpr std::uint32_t Ok = 0x0;
inline constexpr std::uint32_t OkCancel = 0x1;
inline constexpr std::uint32_t YesNoCancel = 0x3;
inline constexpr std::uint32_t YesNo = 0x4;
inline constexpr std::uint32_t RetryCancel = 0x5;
inline constexpr std::uint32_t ButtonsMask = 0xF;
inline constexpr std::uint32_t IconError = 0x10;
inline constexpr std::uint32_t IconQuestion = 0x20;
inline constexpr std::uint32_t IconWarning = 0x30;
inline constexpr std::uint32_t IconInformation = 0x40;
inline constexpr std::uint32_t IconMask = 0xF0;
/// The default button, counted from 1; without one the second is.
inline constexpr std::uint32_t DefaultButton2 = 0x100;
inline constexpr std::uint32_t DefaultButton3 = 0x200;
inline constexpr std::uint32_t DefaultButton1 = 0x800;
inline constexpr std::uint32_t DefaultMask = 0xF00;
inline constexpr std::uint32_t SetForeground = 0x10000;
} // namespace MessageBoxStyle

/// The answers: the ids of the buttons.
enum class MessageBoxResult : int { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

/// One message box to show.
struct MessageBoxRequest
{
    std::function<void(int result)> completion; ///< called with the answer
    CQN_Dialog* owner = nullptr;
    std::uint32_t style = 0;
    bool customYes = false, customNo = false, customCancel = false;
    CQN_WideString yesCaption, noCaption, cancelCaption;
    int* resultTarget = nullptr; ///< receives the answer when there is no completion
    /// Fired, without a completion, with the target's address or (without
    /// a target) the answer itself.
    TQN_UiEvent<void*> completionEvent;
};

void InitMessageBoxRequest(MessageBoxRequest& request, CQN_Dialog* owner, std::uint32_t style,
                           std::function<void(void*)> completionHandler, int* resultTarget);

/// What a box shows; given to the responder of tests.
struct MessageBoxInfo
{
    CQN_WideString caption;
    CQN_WideString text;
    std::uint32_t style = 0;
    CQN_WideString yesCaption, noCaption, cancelCaption;
    int defaultAnswer = 1; ///< the answer of the default button, which Enter gives
};

/// Shows the box and delivers the answer; true once delivered.
bool ShowMessageBox(MessageBoxRequest& request, const CQN_WideString& caption, const CQN_WideString& text);

template <class... Args>
bool ShowMessageBoxFormatted(MessageBoxRequest& request, const CQN_WideString& caption, const CQN_WideString& format,
                             const Args&... args)
{
    CQN_WideString text;
    text.Format(format, args...);
    return ShowMessageBox(request, caption, text);
}

/// Caption and format from the string tables (empty when missing).
CQN_WideString LoadUiString(std::uint32_t id);

template <class... Args>
bool ShowMessageBoxByIds(MessageBoxRequest& request, std::uint32_t captionId, std::uint32_t formatId,
                         const Args&... args)
{
    return ShowMessageBoxFormatted(request, LoadUiString(captionId), LoadUiString(formatId), args...);
}

template <class... Args>
bool ShowErrorBoxFormatted(CQN_Dialog* owner, const CQN_WideString& caption, const CQN_WideString& format,
                           const Args&... args)
{
    MessageBoxRequest request;
    InitMessageBoxRequest(request, owner, MessageBoxStyle::IconError, {}, nullptr);
    return ShowMessageBoxFormatted(request, caption, format, args...);
}

template <class... Args>
bool ShowErrorBoxByIds(CQN_Dialog* owner, std::uint32_t captionId, std::uint32_t formatId, const Args&... args)
{
    return ShowErrorBoxFormatted(owner, LoadUiString(captionId), LoadUiString(formatId), args...);
}

/// Tests and windowless runs: answers every box instead of the user. Empty:
/// boxes show. Answers the responder it replaces.
std::function<int(const MessageBoxInfo&)> SetMessageBoxResponder(std::function<int(const MessageBoxInfo&)> responder);
