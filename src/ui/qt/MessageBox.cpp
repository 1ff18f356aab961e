// Message boxes over QMessageBox.
#include "ui/core/MessageBox.h"

#include <utility>

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "ui/core/Dialog.h"
#include "ui/qt/QtSupport.h"

namespace {

// Held in a function-local static, so it exists from the first use on, whatever the order of
// start-up. It is returned by reference because SetMessageBoxResponder swaps the value in place.
std::function<int(const MessageBoxInfo&)>& Responder()
{
    static std::function<int(const MessageBoxInfo&)> responder;
    return responder;
}

/// The answers of the style's buttons, in their order.
std::vector<int> ButtonAnswers(std::uint32_t style)
{
    // Order and codes must match the buttons ShowBox adds: DefaultButtonIndex is applied to both
    // lists, here for the reported default answer and there for the real default button.
    switch (style & MessageBoxStyle::ButtonsMask) {
    case MessageBoxStyle::OkCancel: return {1, 2};
    case MessageBoxStyle::YesNoCancel: return {6, 7, 2};
    case MessageBoxStyle::YesNo: return {6, 7};
    case MessageBoxStyle::RetryCancel: return {4, 2};
    default: return {1};
    }
}

/// The index of the default button among count: the one the style names
/// when there is one, else the second (the only one of a single button).
std::size_t DefaultButtonIndex(std::uint32_t style, std::size_t count)
{
    // The start value 1 also serves style values not listed below. An index past the end falls
    // back to the last button: DefaultButton3 with YesNo gives min(2, 1) = 1, the No button. The
    // count must be at least 1, as count - 1 would wrap around on 0.
    std::size_t index = 1;
    switch (style & MessageBoxStyle::DefaultMask) {
    case MessageBoxStyle::DefaultButton1: index = 0; break;
    case MessageBoxStyle::DefaultButton3: index = 2; break;
    default: break;
    }
    return std::min(index, count - 1);
}

int ShowBox(const MessageBoxRequest& request, const MessageBoxInfo& info)
{
    // A set responder answers in place of the box, before a widget is made, so this path needs no
    // window and does not wait for a user.
    if (Responder())
        return Responder()(info);
    QWidget* owner = request.owner != nullptr ? DialogWidgetOf(*request.owner) : nullptr;
    QMessageBox box(owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(ToQString(info.caption));
    // Plain text: a message names the user's pages, files and layers, whose
    // names may hold markup that must show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(info.text));
    switch (info.style & MessageBoxStyle::IconMask) {
    case MessageBoxStyle::IconError: box.setIcon(QMessageBox::Critical); break;
    case MessageBoxStyle::IconQuestion: box.setIcon(QMessageBox::Question); break;
    case MessageBoxStyle::IconWarning: box.setIcon(QMessageBox::Warning); break;
    case MessageBoxStyle::IconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Buttons in their order (those of ButtonAnswers).
    std::vector<std::pair<QPushButton*, int>> buttons;
    // A custom caption replaces just the text. The button keeps its standard role, which Qt uses
    // to place it and to find the one for Escape. The box owns the buttons; the list pairs each
    // with its answer.
    auto add = [&](QMessageBox::StandardButton standard, int result, bool custom, const CQN_WideString& caption) {
        QPushButton* button = box.addButton(standard);
        if (custom)
            button->setText(ToQString(caption));
        buttons.emplace_back(button, result);
    };
    switch (info.style & MessageBoxStyle::ButtonsMask) {
    case MessageBoxStyle::OkCancel:
        add(QMessageBox::Ok, 1, false, {});
        add(QMessageBox::Cancel, 2, request.customCancel, info.cancelCaption);
        break;
    case MessageBoxStyle::YesNoCancel:
        add(QMessageBox::Yes, 6, request.customYes, info.yesCaption);
        add(QMessageBox::No, 7, request.customNo, info.noCaption);
        add(QMessageBox::Cancel, 2, request.customCancel, info.cancelCaption);
        break;
    case MessageBoxStyle::YesNo:
        add(QMessageBox::Yes, 6, request.customYes, info.yesCaption);
        add(QMessageBox::No, 7, request.customNo, info.noCaption);
        break;
    case MessageBoxStyle::RetryCancel:
        add(QMessageBox::Retry, 4, false, {});
        add(QMessageBox::Cancel, 2, request.customCancel, info.cancelCaption);
        break;
    default:
        add(QMessageBox::Ok, 1, false, {});
        break;
    }
    box.setDefaultButton(buttons[DefaultButtonIndex(info.style, buttons.size())].first);
    // Escape and closing the window then answer with the last button: 7 in a Yes/No box, 1 in a
    // single-button box. The other styles have a Cancel button, which Qt picks by its role.
    if (buttons.size() == 1 || (info.style & MessageBoxStyle::ButtonsMask) == MessageBoxStyle::YesNo)
        box.setEscapeButton(buttons.back().first);
    box.exec();
    for (const auto& [button, result] : buttons)
        if (box.clickedButton() == button)
            return result;
    // Reached when none of the listed buttons was clicked, as when the box is closed from code.
    return buttons.size() == 1 ? 1 : 2;
}

} // namespace

CQN_WideString LoadUiString(std::uint32_t id)
{
    CQN_WideString text;
    // A string that cannot be loaded gives an empty text, so callers see no error.
    if (!text.LoadResourceString(id))
        text.Clear();
    return text;
}

void InitMessageBoxRequest(MessageBoxRequest& request, CQN_Dialog* owner, std::uint32_t style,
                           std::function<void(void*)> completionHandler, int* resultTarget)
{
    // Assigning a fresh request drops captions, flags and handlers left from an earlier use, so
    // callers must set those after this call.
    request = MessageBoxRequest();
    request.owner = owner;
    request.style = style;
    request.resultTarget = resultTarget;
    // Calling an empty std::function throws, so one is not connected.
    if (completionHandler)
        request.completionEvent.Connect(std::move(completionHandler));
}

// Blocks until there is an answer, then delivers it by one of three routes: the completion
// callback, the result target with the event, or the event alone. The return value does not carry
// the answer.
bool ShowMessageBox(MessageBoxRequest& request, const CQN_WideString& caption, const CQN_WideString& text)
{
    MessageBoxInfo info;
    info.caption = caption;
    info.text = text;
    info.style = request.style;
    const std::vector<int> answers = ButtonAnswers(request.style);
    // For example YesNoCancel with DefaultButton3 has the answers 6, 7, 2 and index 2, so the
    // default answer is 2.
    info.defaultAnswer = answers[DefaultButtonIndex(request.style, answers.size())];
    if (request.customYes)
        info.yesCaption = request.yesCaption;
    if (request.customNo)
        info.noCaption = request.noCaption;
    if (request.customCancel)
        info.cancelCaption = request.cancelCaption;
    int result = ShowBox(request, info);
    if (request.completion) {
        // This route leaves resultTarget unwritten and does not fire completionEvent.
        request.completion(result);
    } else if (request.resultTarget != nullptr) {
        *request.resultTarget = result;
        // Handlers receive the address of the int, which is written first so that they can read
        // the answer through it.
        request.completionEvent.Fire(request.resultTarget);
    } else {
        // Without a target the pointer itself is the number: Yes arrives as the pointer value 6. A
        // handler must cast it back and not dereference it.
        request.completionEvent.Fire(reinterpret_cast<void*>(static_cast<std::intptr_t>(result)));
    }
    return true;
}

std::function<int(const MessageBoxInfo&)> SetMessageBoxResponder(std::function<int(const MessageBoxInfo&)> responder)
{
    // The previous responder is returned so that the caller can put it back; passing an empty
    // function brings the real boxes back.
    return std::exchange(Responder(), std::move(responder));
}
