// The colour swatch button over our swatch push button.
#include "ui/controls/ColorButton.h"

#include "ui/color/ColorPicker.h"
#include "ui/core/Dialog.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

// Shows a colour as a swatch and, on a click, either opens the colour picker or just tells the
// parent dialog. SetColor keeps the colour even while no widget is bound, and Subclass then paints
// it on the swatch. After the picker closes, by OK or not, the parent gets a Clicked command.
bool CQN_ControlColorButton::Subclass()
{
    auto* button = WidgetAs<CQN_SwatchButton>(*this);
    if (button == nullptr)
        return false;
    QObject::connect(button, &CQN_SwatchButton::clicked, ContextOf(*this), [this] { OnClick(); });
    SetColor(color_, false);
    return true;
}

void CQN_ControlColorButton::SetColor(const CQN_Color& color, bool redraw)
{
    color_ = color;
    auto* button = WidgetAs<CQN_SwatchButton>(*this);
    if (button == nullptr)
        return;
    CQN_Color shown = color;
    const std::uint32_t ref = shown.ToColorRef();
    // Red sits in the low byte: 0x0080FF gives red 255, green 128, blue 0.
    button->setSwatch(QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF));
    if (redraw)
        button->repaint();
}

void CQN_ControlColorButton::OnClick()
{
    if (pickerDisabled)
        return;
    CQN_Dialog* parent = GetParentDialog();
    if (!opensPicker) {
        if (parent != nullptr)
            parent->DispatchCommand(GetItemId(), {CommandCode::Clicked, this});
        return;
    }
    {
        CQN_ColorPickerDialog picker;
        picker.ownColor.color = color_;
        picker.ownColor.model = PickerModel::Rgb;
        picker.DoModal(kColorPickerTemplate, parent, 0, [this](CQN_Dialog* ended) {
            auto* done = static_cast<CQN_ColorPickerDialog*>(ended);
            if (done->GetResult() == kIdOk)
                SetColor(done->ownColor.color, true);
        });
    }
    CQN_DialogWidget* window = parent != nullptr ? DialogWidgetOf(*parent) : nullptr;
    if (window == nullptr)
        return;
    // The command is queued and runs after OnClick has returned. Window and button may be gone by
    // then, hence the guarded pointer and the fresh look-up by id.
    QPointer<CQN_DialogWidget> target(window);
    const int id = GetItemId();
    QMetaObject::invokeMethod(
        window,
        [target, id] {
            if (target != nullptr && target->dialog != nullptr)
                target->dialog->DispatchCommand(id, {CommandCode::Clicked, target->dialog->FindRegisteredControl(id)});
        },
        Qt::QueuedConnection);
}
