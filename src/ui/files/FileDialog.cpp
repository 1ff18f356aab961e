/*
 * Holds the parts of file choosing around the platform dialog: delivering a choice, drawing
 * previews and preparing filters. A choice is written into the result, then completedEvent fires
 * and its handlers read it from there. RequestFilterText turns a request's filters into one
 * zero-separated text, and ToolkitFilters splits such a text into entries for the toolkit.
 * ChooseFolder shows the whole path, from building a request to copying the answer out in the
 * handler.
 */
#include "ui/files/FileDialog.h"

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "imaging/import/MediaImporter.h"

#include <cairo.h>

CQN_FileDialog::~CQN_FileDialog()
{
    completedEvent.DeleteAllHandlers();
}

void CQN_FileDialog::Finish()
{
    // Pointers taken from GetRequest and GetResult are dead after this. Both calls are virtual, so
    // a subclass can release more of its own.
    FreeRequest();
    FreeResult();
}

bool CQN_FileDialog::ChooseFile(const CQN_FilePath* path)
{
    if (result_ == nullptr)
        result_ = std::make_unique<CQN_FileDialogResult>();
    // No path counts as no choice: the result says so and the handlers are not called.
    if (path == nullptr) {
        result_->ok = false;
        return false;
    }
    // The result is filled before the event fires, because the handlers read it during
    // NotifyCompleted.
    result_->ok = true;
    result_->path = *path;
    NotifyCompleted();
    return true;
}

bool DrawPictureFitted(CQN_DrawingContext& context, CQN_Image picture, bool centred)
{
    if (context.GetSurface() == nullptr || !picture.HasPixels() || context.GetWidth() <= 0 ||
        context.GetHeight() <= 0)
        return false;
    picture.Resize(context.GetWidth(), context.GetHeight(), true);
    CQN_DrawingPixels pixels;
    pixels.width = picture.Width();
    pixels.height = picture.Height();
    pixels.bitsPerPixel = static_cast<std::uint16_t>(picture.BitsPerPixel());
    pixels.pixels.assign(picture.Pixels(),
                         picture.Pixels() + picture.RowBytes() * static_cast<std::size_t>(picture.Height()));
    // The kept aspect can leave one side short. A 100x50 picture on a 200x200 surface becomes
    // 200x100, and centred it starts at x 0, y 50.
    const std::int32_t x = centred ? (context.GetWidth() - pixels.width) / 2 : 0;
    const std::int32_t y = centred ? (context.GetHeight() - pixels.height) / 2 : 0;
    // The picture is sized to the surface's own pixels, so it goes in at them
    // whatever scale the context draws at.
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    context.DrawImage(pixels, x, y, false);
    cairo_restore(cr);
    return true;
}

bool CQN_FileDialog::DrawFilePreview(const CQN_FilePath* path, CQN_DrawingContext& context)
{
    if (path == nullptr)
        return false;
    CQN_Image image;
    // Without an import manager nothing is decoded and the surface keeps what it held.
    if (importers_ != nullptr && LoadPictureFile(*importers_, path->GetPathUtf8(), image, 24))
        (void)DrawPictureFitted(context, std::move(image), false);
    return true; // also when the file could not be decoded
}

CQN_WideString RequestFilterText(const CQN_FileDialogRequest& request)
{
    // The flag alone is not enough: with an empty list the fixed entry below is used, so the
    // dialog still has a filter.
    if ((request.flags & FileRequestFlag::Filters) != 0 && !request.filters.entries.empty()) {
        CQN_WideString text;
        (void)AppendFilterText(request.filters, text, request.filterTextOptions);
        return text;
    }
    CQN_FileFilterList fixed;
    (void)AddFileFilterGroup(fixed, CQN_WideString(u"All Files(*.*)"), {CQN_WideString(u"*.*")});
    return BuildFilterText(fixed);
}

std::vector<CQN_WideString> ToolkitFilters(std::u16string_view filterText)
{
    // Fields are read in pairs up to the final zero, so that an empty
    // description or an empty pattern list does not end the text early.
    std::vector<CQN_WideString> filters;
    std::size_t at = 0;
    const auto field = [&filterText, &at] {
        const std::size_t end = std::min(filterText.find(u'\0', at), filterText.size());
        const std::u16string_view text = filterText.substr(at, end - at);
        at = end + 1;
        return text;
    };
    // The + 1 leaves the final zero unread. For "TIFF", zero, "*.tif", zero, zero the size is 12:
    // the fields end at 4 and 10, at becomes 11, and the loop stops after one filter.
    while (at + 1 < filterText.size()) {
        const std::u16string_view description = field();
        const std::u16string_view aliases = field();
        CQN_WideString patterns, listed;
        std::size_t from = 0;
        while (from <= aliases.size()) {
            // The last alias has no semicolon after it, so npos is cut to the size; from then
            // passes the size and ends the loop.
            const std::size_t end = std::min(aliases.find(u';', from), aliases.size());
            const std::u16string_view alias = aliases.substr(from, end - from);
            from = end + 1;
            // Doubled or trailing semicolons give empty aliases, which would otherwise add stray
            // separators.
            if (alias.empty())
                continue;
            if (!patterns.IsEmpty()) {
                patterns.AppendChar(u' ');
                listed.Append(u", ");
            }
            listed.Append(alias);
            // As a glob "*.*" needs a dot in the name; "*" also matches files without an
            // extension.
            if (alias == u"*.*") {
                patterns.AppendChar(u'*');
                continue;
            }
            for (const char16_t c : alias) {
                // Only A to Z have two forms here, so "*.tif" becomes "*.[tT][iI][fF]". Digits,
                // signs and letters outside ASCII come out equal and go in as they are.
                const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
                const char16_t upper = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
                if (lower != upper) {
                    patterns.AppendChar(u'[');
                    patterns.AppendChar(lower);
                    patterns.AppendChar(upper);
                    patterns.AppendChar(u']');
                } else {
                    patterns.AppendChar(c);
                }
            }
        }
        // With no description, "*.bmp;*.dib" is labelled "*.bmp, *.dib", followed by the patterns
        // in brackets.
        CQN_WideString text = description.empty() ? listed : CQN_WideString(description);
        text.Append(u" (");
        text.AppendString(patterns);
        text.AppendChar(u')');
        filters.push_back(std::move(text));
    }
    return filters;
}

CQN_FilePath ChooseFolder(CQN_Dialog* owner, const CQN_WideString& title, const CQN_FilePath& initialFolder)
{
    CQN_FolderChooseDialog chooser;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    // The start folder goes in as text: a folder path of its own would make
    // it a root the user cannot leave.
    request->flags =
        FileRequestFlag::Title | (initialFolder.IsEmpty() ? 0u : FileRequestFlag::InitialFolderText);
    request->title = title;
    request->initialFolderText = CQN_WideString(initialFolder.GetPathUtf8());
    CQN_FilePath picked;
    // The handler runs before Run returns and copies the path out, since the result goes away with
    // the local chooser.
    if (!chooser.Run(std::move(request), owner, [&picked](CQN_FileDialog* dialog) {
            if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
                picked = dialog->GetResult()->path;
        }))
        return CQN_FilePath();
    return picked;
}
