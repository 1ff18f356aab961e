#pragma once
/// The program's access to the desktop's clipboard: text in and out,
/// pictures in, private formats, and the marker by which the program tells
/// the clipboard that its own copied design objects are the current
/// content. The design objects themselves stay in the main window's copy
/// buffer; a paste asks FindAvailableFormat which kind of content is there.
/// The main window owns the one clipboard object. Interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

class CQN_Image;

/// The name of the private format of copied design objects; the same in
/// every instance of the program.
inline constexpr const char* kObjectClipboardFormat = "com.holmvik.vesk.obj";
/// The value the main window writes as the marker.
inline constexpr std::uint32_t kObjectClipboardMarker = 1234;

/// What FindAvailableFormat found. Stored codes.
enum class ClipboardContent : int { None = 0, Text = 1, Bitmap = 2, Private = 3 };
/// The kinds FindAvailableFormat looks for, as bits.
namespace ClipboardKind {
inline constexpr int Text = 1;
inline constexpr int Bitmap = 2;
inline constexpr int Private = 4;
} // namespace ClipboardKind

class CQN_Clipboard
{
public:
    CQN_Clipboard();
    virtual ~CQN_Clipboard();

    /// Calls the function on every change of the clipboard.
    virtual bool StartListening(std::function<void()> onChange);
    virtual bool StopListening();
    virtual bool Clear();
    virtual bool SetText(const CQN_WideString& text);
    virtual bool SetTextFrom(const CQN_WideString& text) { return SetText(text); }
    /// Whether the clipboard can be read.
    virtual bool ProbeText();
    virtual bool GetText(CQN_WideString& text);
    /// Saves the clipboard's picture as "cb<n>.bmp" in the per-run temporary
    /// folder (n counts from 1 in each run); false when there is no picture
    /// or it cannot be written.
    virtual bool GetBitmapAsFile(CQN_FilePath& path);
    /// The clipboard's picture as a 32-bit image; false when there is none.
    virtual bool GetBitmap(CQN_Image& image);
    /// The first of the clipboard's formats, in its own order, of a kind
    /// asked for (ClipboardKind bits); its name goes to format.
    virtual ClipboardContent FindAvailableFormat(int kinds, std::string* format);
    /// Walks the formats and uses none of them.
    virtual int EnumerateFormats();
    virtual bool RegisterFormat(const std::string& name);
    /// 1: text; 2: a picture; any other kind: false.
    virtual bool IsAvailable(int kind);
    /// Whether this process put the clipboard's current content there. A
    /// marker another instance set names objects of that instance's buffer.
    virtual bool OwnsContent();
    /// Puts the marker of the object format on the clipboard, replacing what
    /// other programs had put there. False when the format is not registered.
    bool SetObjectMarker(std::uint32_t value);
    [[nodiscard]] bool IsRegistered(const std::string& name) const { return formats_.contains(name); }

private:
    struct Listener; ///< the toolkit's connection of this object's listening
    struct Marker;   ///< the marker this object put on the clipboard, while it lives
    std::map<std::string, int> formats_;
    std::function<void()> onChange_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Marker> marker_;
    bool listening_ = false;
};
