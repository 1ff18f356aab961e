// The about box and the splash window.
#include "app/dialogs/AboutBox.h"

#include "foundation/draw/DrawingContext.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"

#include <algorithm>

#include <cairo.h>

namespace {

constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 200;
constexpr std::uint32_t kTextColor = 0xFFFFFF; // the picture is dark behind the text
// How long start-up waits for the splash to be mapped before it goes on.
constexpr int kOnScreenTimeoutMs = 2000;

CQN_XAppSplashScreen*& Splash()
{
    static CQN_XAppSplashScreen* splash = nullptr;
    return splash;
}

} // namespace

CQN_WideString VersionText(int major, int minor)
{
    CQN_WideString text;
    text.Format(u"Version %d.%03d", major, minor);
    return text;
}

void CQN_VeskAppPicture::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(0x4F3216); // the picture's own dark blue where it is missing
    int pw = 0, ph = 0;
    const bool hasPicture = GetPictureSize(info.pictureId, pw, ph);
    if (hasPicture)
        DrawPicture(context, info.pictureId, 0, 0, width, height);
    // Picture pixels map onto the control as the picture was scaled.
    const double scale = hasPicture && pw > 0 ? static_cast<double>(width) / pw : 1.0;
    (void)height;
    CQN_TextContext font;
    font.faceName = ThemeFontFace();
    font.height = -static_cast<int>(10 * 96 / 72 * scale + 0.5); // 10 points
    context.SetFont(font);
    context.SetColor(kTextColor);
    const auto line = [&](const CQN_WideString& text, int baseline) {
        const int x = static_cast<int>(info.textX * scale);
        const int y = static_cast<int>(baseline * scale);
        context.DrawText(text.Str(), {x, y - 20, width, y}, 0);
    };
    if (info.major != 0 || info.minor != 0)
        line(VersionText(info.major, info.minor), info.textY);
    line(LoadUiString(446), info.textY + 14);
    line(LoadUiString(445), info.textY + 28);
    if (!status.IsEmpty()) {
        // The status line is written from its top, 16 pixels above statusY:
        // its baseline lies the font's ascent lower, so that the descenders
        // stay inside the picture.
        const int x = static_cast<int>(statusX * scale);
        const int top = static_cast<int>((statusY - 16) * scale);
        double ascent = -font.height;
        if (cairo_t* cairo = context.GetCairo()) {
            cairo_font_extents_t extents;
            cairo_font_extents(cairo, &extents);
            ascent = extents.ascent;
        }
        const int baseline = top + static_cast<int>(ascent + 0.5);
        context.DrawText(status.Str(), {x, top, width, baseline}, 0);
    }
}

bool CQN_VeskAppPicture::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (closeOnClick == nullptr)
        return false;
    closeOnClick->EndModal(kIdOk);
    return true;
}

// --- the about box ---------------------------------------------------------------------

Layout CQN_XAppAboutBox::Template()
{
    // The picture is the whole client area.
    return Window("About",
                  Column({Canvas(Picture, "apppicture").MinSize(450, 300).Fixed().Name("Vardeno 6")}))
        .Borderless();
}

CQN_XAppAboutBox::CQN_XAppAboutBox(const CQN_XAppInfo& info) { picture.info = info; }

bool CQN_XAppAboutBox::FitPicture(int pictureWidth, int pictureHeight, int clientWidth, int& width, int& height)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || clientWidth <= 0)
        return false;
    width = clientWidth;
    height = static_cast<int>(static_cast<long long>(pictureHeight) * clientWidth / pictureWidth);
    return true;
}

bool CQN_XAppAboutBox::OnInitDialog()
{
    Bind(picture, Picture);
    picture.closeOnClick = this;
    if (!picture.info.caption.IsEmpty())
        SetTitle(picture.info.caption);
    int pw = 0, ph = 0;
    hasPicture_ = CQN_ControlDrawn::GetPictureSize(picture.info.pictureId, pw, ph);
    Redraw();
    return hasPicture_;
}

bool CQN_XAppAboutBox::OnShowWindow(bool shown)
{
    if (shown)
        CenterInWindow(nullptr);
    return false;
}

bool CQN_XAppAboutBox::OnLButtonDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    EndModal(kIdOk);
    return true;
}

bool CQN_XAppAboutBox::OnKeyDown(const CQN_KeyEvent& key)
{
    if (key.key != kKeyReturn && key.key != kKeySpace)
        return false;
    EndModal(kIdOk);
    return true;
}

bool CQN_XAppAboutBox::OnClose()
{
    EndModal(kIdOk);
    return true;
}

bool CQN_XAppAboutBox::Redraw()
{
    picture.Invalidate();
    return true;
}

// --- the splash window -----------------------------------------------------------------

Layout CQN_XAppSplashScreen::Template()
{
    return Window("Vardeno 6", Column({Canvas(Picture, "apppicture").MinSize(300, 200).Fixed().Name("Vardeno 6")}));
}

CQN_XAppSplashScreen::CQN_XAppSplashScreen()
{
    picture.info = {CQN_XAppAboutBox::kPictureId, 6, 23, 10, 20, {}};
    picture.statusX = 10;
    picture.statusY = 200;
}

CQN_XAppSplashScreen::Strip CQN_XAppSplashScreen::StatusStrip(int statusY, int pictureWidth, int pictureHeight)
{
    Strip strip;
    strip.right = pictureWidth;
    strip.top = std::max(0, statusY - 20);
    strip.bottom = std::min(pictureHeight, statusY + 20);
    return strip;
}

bool CQN_XAppSplashScreen::Open()
{
    GetDialogTemplates().Register(kTemplate, &Template);
    if (!CreateSplashWindow(kTemplate, 0))
        return false;
    Show(true);
    return true;
}

bool CQN_XAppSplashScreen::OnInitDialog()
{
    Bind(picture, Picture);
    int pw = kDefaultWidth, ph = kDefaultHeight;
    const bool hasPicture = CQN_ControlDrawn::GetPictureSize(picture.info.pictureId, pw, ph);
    Redraw();
    return hasPicture;
}

bool CQN_XAppSplashScreen::OnShowWindow(bool shown)
{
    if (shown)
        CenterInWindow(nullptr);
    return false;
}

bool CQN_XAppSplashScreen::Redraw()
{
    picture.status.Clear(); // a redraw shows the bare picture
    picture.Invalidate();
    return true;
}

void CQN_XAppSplashScreen::SetStatusText(const CQN_WideString& text)
{
    picture.status = text;
    // Start-up goes on without running the event loop: the text shows now,
    // once the window system has put the window on the screen.
    if (!waitedForScreen_ && IsVisible()) {
        waitedForScreen_ = true;
        (void)WaitUntilOnScreen(kOnScreenTimeoutMs);
    }
    if (!picture.PaintNow())
        picture.Invalidate();
}

void CQN_XAppSplashScreen::SetStatusTextById(std::uint32_t stringId) { SetStatusText(LoadUiString(stringId)); }

CQN_XAppSplashScreen* GetSplashScreen() { return Splash(); }

void SetSplashScreen(CQN_XAppSplashScreen* splash) { Splash() = splash; }
