#pragma once
/// The about box and the splash window: the product picture (picture 210)
/// with the version and the maker's two notice lines written onto it. The
/// About command runs the about box modally (a click anywhere closes it);
/// the run step shows the splash before the main window, writes the start-up
/// steps on it and closes it when the main window is up.

#include <string>

#include "foundation/text/WideString.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Dialog.h"

/// What both windows show. Positions are picture pixels; the first text
/// line's baseline is textY, the next two follow 14 and 28 pixels below.
struct CQN_XAppInfo
{
    int pictureId = 0;
    int major = 0;
    int minor = 0;
    int textX = 10;
    int textY = 60;
    CQN_WideString caption; ///< the about box's title when not empty
};

/// "Version 6.023" for 6 and 23: the minor number in three digits.
[[nodiscard]] CQN_WideString VersionText(int major, int minor);

/// The drawn picture with its text lines and, on the splash, a status line.
class CQN_VeskAppPicture : public CQN_ControlDrawn
{
public:
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;

    CQN_XAppInfo info;
    /// The status line of the splash, drawn at (statusX, statusY - 16);
    /// empty: none.
    CQN_WideString status;
    int statusX = 10;
    int statusY = 200;
    /// Set by the about box: a click closes it.
    CQN_Dialog* closeOnClick = nullptr;
};

class CQN_XAppAboutBox : public CQN_Dialog
{
public:
    enum Item : int { Picture = 1000 };
    static constexpr int kTemplate = 208;
    static constexpr int kPictureId = 210;
    [[nodiscard]] static Layout Template();

    explicit CQN_XAppAboutBox(const CQN_XAppInfo& info);
    bool OnInitDialog() override;
    /// Centred on the primary screen once it has its size.
    bool OnShowWindow(bool shown) override;
    /// The close box ends the box with OK.
    bool OnClose() override;
    /// A click anywhere in the box ends it with OK.
    bool OnLButtonDown(int x, int y, unsigned keys) override;
    /// Enter and Space end it with OK too, as a box's default button would.
    bool OnKeyDown(const CQN_KeyEvent& key) override;
    bool Redraw() override;
    /// The picture's size in the box: the client width, the height scaled
    /// alike; false without a picture.
    [[nodiscard]] static bool FitPicture(int pictureWidth, int pictureHeight, int clientWidth, int& width, int& height);

    CQN_VeskAppPicture picture;
    [[nodiscard]] bool HasPicture() const { return hasPicture_; }

private:
    bool hasPicture_ = false;
};

class CQN_XAppSplashScreen : public CQN_Dialog
{
public:
    enum Item : int { Picture = 1000 };
    static constexpr int kTemplate = 214;
    [[nodiscard]] static Layout Template();

    /// The run step's values: version 6.23, text at (10, 20), status at (10, 200).
    CQN_XAppSplashScreen();
    /// Creates the window, frameless and centred on the screen, and shows it.
    bool Open();
    bool OnInitDialog() override;
    bool OnShowWindow(bool shown) override;
    bool Redraw() override;
    /// Writes the text on the status line, replacing what stood there.
    void SetStatusText(const CQN_WideString& text);
    /// The string-table text of that number (empty when there is none).
    void SetStatusTextById(std::uint32_t stringId);

    /// The status strip in picture pixels, clipped to the picture's height.
    struct Strip
    {
        int left = 0, top = 0, right = 300, bottom = 0;
    };
    [[nodiscard]] static Strip StatusStrip(int statusY, int pictureWidth, int pictureHeight);

    CQN_VeskAppPicture picture;

private:
    bool waitedForScreen_ = false;
};

/// The open splash window, or null.
[[nodiscard]] CQN_XAppSplashScreen* GetSplashScreen();
void SetSplashScreen(CQN_XAppSplashScreen* splash);
