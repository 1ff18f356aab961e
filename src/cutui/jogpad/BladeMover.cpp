#include "cutui/jogpad/BladeMover.h"

#include "drivers/Device.h"
#include "formats/svg/ImporterSvg.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "platform/system/ProgramPaths.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Dialog.h"
#include "ui/core/Keys.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

constexpr int kFirstPicture = 451;
constexpr int kPadPicture = 451, kCutPadPicture = 452, kCutPressed = 453, kDownPressed = 454, kLeftPressed = 455,
              kTargetPadPicture = 456, kTargetPressed = 457, kRightPressed = 458, kUpPressed = 459;
constexpr int kExecuteKey = 43;

/// The drawings of the pad, parsed once per process.
std::unique_ptr<CQN_VeskObject> CopyPadDrawing(int id)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CQN_VeskObject>> parsed;
    std::lock_guard lock(mutex);
    auto it = parsed.find(id);
    if (it == parsed.end()) {
        std::unique_ptr<CQN_VeskObject> object;
        const std::string folder = vd::platform::ResourceFolder();
        std::error_code error;
        if (!folder.empty())
            for (const auto& entry : std::filesystem::directory_iterator(folder + "/cutui/jogpad", error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(std::to_string(id) + "-", 0) != 0 || entry.path().extension() != ".svg")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                const std::string svg = text.str();
                CQN_VeskObjectImporterSvg importer;
                object = importer.ImportFromMemory(svg.data(), svg.size(), 0x20);
                break;
            }
        it = parsed.emplace(id, std::move(object)).first;
    }
    return it->second != nullptr ? it->second->Clone(CloneGeometry) : nullptr;
}

} // namespace

int JogStepIndex(unsigned modifiers)
{
    const bool shift = (modifiers & static_cast<unsigned>(KeyFlags::Shift)) != 0;
    const bool ctrl = (modifiers & static_cast<unsigned>(KeyFlags::Control)) != 0;
    if (ctrl && shift)
        return 0;
    if (ctrl)
        return 1;
    return shift ? 3 : 2;
}

// --- pictures ----------------------------------------------------------------------

bool CQN_JogPadPicture::Load(int id, int size)
{
    pixels_.clear();
    size_ = size;
    std::unique_ptr<CQN_VeskObject> drawing = CopyPadDrawing(id);
    if (drawing == nullptr || drawing->GetWidth() <= 0 || size <= 0)
        return false;
    CQN_DrawingContext context;
    if (!context.CreateSurface(size, size, DrawingSurfaceKind::Image))
        return false;
    context.ClearTransparent();
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    const double scale = size / (drawing->GetWidth() * UnitsPerInch);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -drawing->GetLeft() * UnitsPerInch, -drawing->GetTop() * UnitsPerInch);
    context.scale = scale;
    drawing->Draw(context, DrawStroke | DrawFill | DrawChildren);
    cairo_restore(cr);
    const std::uint8_t* data = context.GetData();
    stride_ = context.GetStride();
    if (data == nullptr || stride_ <= 0)
        return false;
    pixels_.assign(data, data + static_cast<std::size_t>(stride_) * static_cast<std::size_t>(size));
    return true;
}

int CQN_JogPadPicture::AlphaAt(int x, int y) const
{
    if (pixels_.empty() || x < 0 || y < 0 || x >= size_ || y >= size_)
        return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(x) * 4 + 3];
}

void CQN_JogPadPicture::PaintOver(CQN_DrawingContext& context) const
{
    if (pixels_.empty() || context.GetCairo() == nullptr)
        return;
    cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(pixels_.data()),
                                                                 CAIRO_FORMAT_ARGB32, size_, size_, stride_);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// --- the pad -----------------------------------------------------------------------

CQN_VeskControlBladeMover::CQN_VeskControlBladeMover(Kind kind, CQN_Dialog& owner, CQN_VeskDevice& driver,
                                                     int padSize)
    : kind_(kind), owner_(owner), driver_(driver), padSize_(kind == Kind::Silhouette ? 160 : padSize)
{
    Build();
}

CQN_VeskControlBladeMover::~CQN_VeskControlBladeMover()
{
    // A pad that goes leaves no head moving.
    if (moving_)
        driver_.StopJog();
}

bool CQN_VeskControlBladeMover::Subclass()
{
    if (!CQN_ControlDrawn::Subclass())
        return false;
    Build();
    SetSize(padSize_, padSize_);
    return true;
}

void CQN_VeskControlBladeMover::Build()
{
    pressed_ = JogButton::None;
    lastPressed_ = JogButton::None;
    for (int i = 0; i < 9; ++i)
        pictures_[static_cast<std::size_t>(i)].Load(kFirstPicture + i, padSize_);
}

void CQN_VeskControlBladeMover::SetActive(bool active)
{
    active_ = active;
    Enable(active);
}

JogButton CQN_VeskControlBladeMover::HitTest(int x, int y) const
{
    auto hit = [&](int id) { return pictures_[static_cast<std::size_t>(id - kFirstPicture)].AlphaAt(x, y) > 0; };
    if (hit(kTargetPressed))
        return JogButton::Centre;
    if (hit(kLeftPressed))
        return JogButton::Left;
    if (hit(kUpPressed))
        return JogButton::Up;
    if (hit(kRightPressed))
        return JogButton::Right;
    if (hit(kDownPressed))
        return JogButton::Down;
    return JogButton::None;
}

void CQN_VeskControlBladeMover::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, 0xC5D8DA);
    int background = kPadPicture;
    if (centreMode == JogCentreMode::Cut)
        background = kCutPadPicture;
    else if (centreMode == JogCentreMode::Target)
        background = kTargetPadPicture;
    pictures_[static_cast<std::size_t>(background - kFirstPicture)].PaintOver(context);
    int overlay = 0;
    switch (pressed_) {
    case JogButton::Up: overlay = kUpPressed; break;
    case JogButton::Down: overlay = kDownPressed; break;
    case JogButton::Right: overlay = kRightPressed; break;
    case JogButton::Left: overlay = kLeftPressed; break;
    case JogButton::Centre:
        overlay = centreMode == JogCentreMode::Cut ? kCutPressed
                  : centreMode == JogCentreMode::Target ? kTargetPressed : 0;
        break;
    case JogButton::None: break;
    }
    if (overlay != 0)
        pictures_[static_cast<std::size_t>(overlay - kFirstPicture)].PaintOver(context);
}

void CQN_VeskControlBladeMover::Refresh()
{
    Invalidate();
}

void CQN_VeskControlBladeMover::RaiseMoved(unsigned bits)
{
    if (!movedEvent)
        return;
    std::int32_t x = driver_.posX, y = driver_.posY;
    movedEvent(x, y, bits);
}

void CQN_VeskControlBladeMover::PressArrow(JogButton button, int stepIndex, bool fromKey)
{
    pressed_ = button;
    Refresh();
    if (kind_ == Kind::Silhouette) {
        // These machines only move continuously, by key and by mouse alike.
        switch (button) {
        case JogButton::Left: moving_ = driver_.StartJogLeft(); break;
        case JogButton::Up: moving_ = driver_.StartJogUp(); break;
        case JogButton::Right: moving_ = driver_.StartJogRight(); break;
        case JogButton::Down: moving_ = driver_.StartJogDown(); break;
        default: break;
        }
        return;
    }
    if (centreMode == JogCentreMode::ArrowsToOwner) {
        const int direction = button == JogButton::Left ? 1 : button == JogButton::Up ? 2 : button == JogButton::Right ? 3 : 4;
        if (arrowEvent)
            arrowEvent(direction, 1);
        return;
    }
    // The keyboard moves by steps; a press of the mouse starts a continuous
    // move on machines that have one.
    if (!fromKey) {
        bool started = false;
        switch (button) {
        case JogButton::Left: started = driver_.StartJogLeft(); break;
        case JogButton::Up: started = driver_.StartJogUp(); break;
        case JogButton::Right: started = driver_.StartJogRight(); break;
        case JogButton::Down: started = driver_.StartJogDown(); break;
        default: break;
        }
        if (started) {
            moving_ = true;
            return;
        }
    }
    unsigned bit = 0;
    switch (button) {
    case JogButton::Left: driver_.JogLeft(stepIndex); bit = kJogLeft; break;
    case JogButton::Up: driver_.JogUp(stepIndex); bit = kJogUp; break;
    case JogButton::Right: driver_.JogRight(stepIndex); bit = kJogRight; break;
    case JogButton::Down: driver_.JogDown(stepIndex); bit = kJogDown; break;
    default: break;
    }
    RaiseMoved(bit);
}

bool CQN_VeskControlBladeMover::OnMouseDown(int x, int y, unsigned keys)
{
    SetFocus();
    if (kind_ == Kind::Hpgl) {
        if (!active_)
            return true;
        if (clickFilter && !clickFilter(x, y))
            return true;
    }
    const JogButton button = HitTest(x, y);
    if (button == JogButton::Centre) {
        const bool centreActs = kind_ == Kind::Silhouette ? centreMode != JogCentreMode::None
                                                          : centreMode == JogCentreMode::Cut ||
                                                                centreMode == JogCentreMode::Target;
        if (centreActs) {
            pressed_ = JogButton::Centre;
            Refresh();
            RaiseMoved(kJogCentre);
        }
    } else if (button != JogButton::None) {
        PressArrow(button, JogStepIndex(keys), false);
    }
    lastPressed_ = pressed_;
    return true;
}

bool CQN_VeskControlBladeMover::OnMouseUp(int, int, unsigned)
{
    // The release ends the move wherever the pointer is now.
    StopMove();
    return true;
}

bool CQN_VeskControlBladeMover::OnFocusLost()
{
    StopMove();
    return false;
}

void CQN_VeskControlBladeMover::OnDialogEnd()
{
    StopMove();
}

void CQN_VeskControlBladeMover::StopMove()
{
    const bool arrow = pressed_ != JogButton::None && pressed_ != JogButton::Centre;
    if (arrow || moving_)
        driver_.StopJog();
    moving_ = false;
    if (pressed_ != JogButton::None) {
        pressed_ = JogButton::None;
        Refresh();
    }
}

bool CQN_VeskControlBladeMover::OnKey(int key, unsigned modifiers)
{
    if (!active_)
        return true;
    if (key == kKeyReturn || key == kExecuteKey || key == kKeyEscape) {
        owner_.DispatchCommand(key == kKeyEscape ? kIdCancel : kIdOk, {});
        return true;
    }
    JogButton button = JogButton::None;
    switch (key) {
    case kKeyLeft: button = JogButton::Left; break;
    case kKeyUp: button = JogButton::Up; break;
    case kKeyRight: button = JogButton::Right; break;
    case kKeyDown: button = JogButton::Down; break;
    default: return false;
    }
    if (kind_ == Kind::Silhouette) {
        PressArrow(button, 2, true);
        return true;
    }
    PressArrow(button, JogStepIndex(modifiers), true);
    return true;
}

void CQN_VeskControlBladeMover::ConfirmPosition()
{
    if (centreMode == JogCentreMode::None || !movedEvent)
        return;
    std::int32_t x = 0, y = 0;
    driver_.GetHeadSteps(x, y);
    movedEvent(x, y, kJogConfirm);
}

bool CQN_VeskControlBladeMover::OnKeyReleased()
{
    if (active_ && pressed_ != JogButton::None && pressed_ != JogButton::Centre)
        StopMove();
    return false;
}
