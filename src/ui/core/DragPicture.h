#pragma once
/// The picture that floats beside the pointer while something is dragged:
/// a small window of its own above every other, which lets the pointer's
/// input through. Interface thread only.

#include <functional>
#include <memory>

class CQN_DrawingContext;

class CQN_DragPicture
{
public:
    CQN_DragPicture();
    ~CQN_DragPicture();
    CQN_DragPicture(const CQN_DragPicture&) = delete;
    CQN_DragPicture& operator=(const CQN_DragPicture&) = delete;

    /// Shows the picture of width x height logical pixels that paint draws,
    /// its top-left corner at the pointer; false when it cannot be made.
    bool Begin(int width, int height, const std::function<void(CQN_DrawingContext&)>& paint);
    /// Moves the picture to the pointer.
    void Follow();
    /// Takes the picture away.
    void End();
    [[nodiscard]] bool IsShown() const;
    /// The picture's rectangle on the screen (logical pixels), while shown.
    bool GetScreenRect(int& x, int& y, int& width, int& height) const;

private:
    struct Window;
    std::unique_ptr<Window> window_;
};
