#pragma once
/// The SVG parser: reads an SVG document (a plain or gzip-compressed file, or
/// text in memory) into an element tree with resolved styles, then walks the
/// tree and reports everything drawable to its callbacks. One parser serves
/// one import; the document stays readable after the parse so that the
/// importer can look elements up and render pattern content itself.
///
/// Hostile input is bounded: external entities are never loaded, `use`
/// copies and reference chains are limited, and cycles of clip paths, masks
/// and patterns are cut.

#include "formats/svgpdf/svgparser/SvgCallbacks.h"
#include "formats/svgpdf/svgparser/SvgTypes.h"

#include <memory>
#include <set>
#include <string>

namespace qnsvgparser {

class CQN_SvgParser
{
public:
    /// The callbacks are borrowed; none is legal (a parse that only tests the file).
    explicit CQN_SvgParser(SvgRenderCallbacks* callbacks = nullptr) : callbacks_(callbacks) {}
    virtual ~CQN_SvgParser();

    /// Parses the file and renders it. False when it cannot be opened; a
    /// document malformed part way is rendered up to the error.
    [[nodiscard]] bool ParseFile(const std::string& path);
    /// Parses text in memory and renders it.
    [[nodiscard]] bool ParseMemory(const char* text, size_t length);

    /// Renders one element and its content through the callbacks.
    SvgStatus RenderElement(const SvgElement& element);
    SvgStatus RenderChildren(const std::vector<std::unique_ptr<SvgElement>>& children);

    SvgDocumentState* Document() const { return document_.get(); }
    const SvgElement* Root() const { return document_ ? document_->root.get() : nullptr; }
    SvgElement* FindElementById(const std::string& id) const;
    /// The status of the last parse's reading (0, or why reading stopped).
    SvgStatus LastStatus() const { return lastStatus_; }
    /// The last parse was refused because its elements, or the uses among
    /// them, nest deeper than an import follows (its status is `TooLarge`).
    bool TooDeep() const { return tooDeep_; }
    SvgRenderCallbacks* Callbacks() const { return callbacks_; }
    /// Asked at every element the parse reads and the render visits; true
    /// ends both, and the parse answers false with `Cancelled`.
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
    void SetCallbacks(SvgRenderCallbacks* callbacks) { callbacks_ = callbacks; }

    /// The folder of the parsed file; relative image references resolve against it.
    const std::string& SourcePath() const { return sourcePath_; }
    bool InUse() const { return inUse_; }
    bool Parsed() const { return parsed_; }

    /// Reports a style's set properties, then its clip path and mask.
    void EmitStyle(const SvgStyle& style);

private:
    /// Parses the text, which the document keeps for a lookahead, and renders it.
    [[nodiscard]] bool ParseOwned(std::string text);
    /// Renders a group's children one by one and, during the first render of
    /// the document, frees each as soon as it is drawn when nothing can refer
    /// to it (no element of it has an id): a large drawing is never held twice.
    SvgStatus RenderAndRelease(std::vector<std::unique_ptr<SvgElement>>& children);
    void RenderTextChunks(const SvgElement& text);
    SvgStatus RenderImageElement(const SvgImageData& image);
    SvgStatus RenderPatternContent(const SvgElement& pattern);

    SvgRenderCallbacks* callbacks_ = nullptr;
    std::unique_ptr<SvgDocumentState> document_;
    SvgStatus lastStatus_ = SvgStatus::Ok;
    std::string sourcePath_;
    bool inUse_ = false;
    bool parsed_ = false;
    bool tooLarge_ = false; ///< a picture or the text of the document passed the import's budget
    bool tooDeep_ = false;
    size_t textDrawn_ = 0; ///< characters of text reported, uses included
    std::function<bool()> cancelCheck_;
    bool cancelled_ = false; ///< the cancel check has answered true
    /// Clip paths, masks and patterns being rendered now: meeting one again is a cycle.
    std::set<const SvgElement*> active_;
    int renderDepth_ = 0;
    /// The document's first render is under way outside clip paths, masks,
    /// patterns, uses and texts: groups free what they have drawn.
    bool releaseRendered_ = false;
};

/// Parses the text into the document's tree without rendering; the status says
/// why reading stopped (0 at the end of well-formed input).
SvgStatus ParseBuffer(SvgDocumentState& document, const char* text, size_t length);
/// Reads a plain or gzip-compressed file whole; false when it cannot be read.
[[nodiscard]] bool ReadSvgFile(const std::string& path, std::string& text, SvgStatus& status);
/// Parses the recorded source a second time, for references to later elements.
SvgStatus LoadLookaheadDocument(SvgDocumentState& document);

} // namespace qnsvgparser
