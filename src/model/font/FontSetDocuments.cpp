// The document fonts of a font set: the fonts the glyphs of open documents use.

#include "model/font/FontSet.h"

#include "model/text/ObjectGroupText.h"

namespace {

// The text a container stands for: a text, or the text of a text on a path
// with its guide.
CQN_VeskObjectGroupText* TextOf(const CQN_VeskObject& object)
{
    if (object.kind == ObjectKind::Text)
        return const_cast<CQN_VeskObjectGroupText*>(dynamic_cast<const CQN_VeskObjectGroupText*>(&object));
    // A text on a path sits in a container of exactly two children, the text and its guide in
    // either order. For other containers the answer is null, and the callers go down into the
    // children.
    if (object.children.size() != 2)
        return nullptr;
    for (const auto& child : object.children) {
        auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(child.get());
        if (text != nullptr && text->GetTextKind() == TextKind::OnPath)
            return text;
    }
    return nullptr;
}

}  // namespace

void FontSet::AddTextObjectFonts(const CQN_VeskObjectGroupText& text)
{
    for (int i = 0; i < text.GlyphCount(); ++i) {
        const FontRecord& font = text.GlyphAt(i)->Font();
        AddFontUse(font.GetFaceName());
        bool known = false;
        for (const auto& record : documentFonts_)
            known = known || record->GetFaceName() == font.GetFaceName();
        // The copy sorts the list and tells the watchers, so it is made once per new face: glyphs
        // in faces A, A, B give counts of 2 and 1 but two records.
        if (!known)
            AddDocumentCopy(font);
    }
}

void FontSet::RemoveTextObjectFonts(const CQN_VeskObjectGroupText& text)
{
    for (int i = 0; i < text.GlyphCount(); ++i) {
        const CQN_WideString& face = text.GlyphAt(i)->Font().GetFaceName();
        for (auto it = documentFonts_.begin(); it != documentFonts_.end(); ++it) {
            if ((*it)->GetFaceName() != face)
                continue;
            // A face without a record in the list is passed over, its count untouched.
            if (RemoveFontUse(face) <= 0) {
                documentFonts_.erase(it);
                Changed(FontList::Document);
            }
            // The erase makes `it` invalid, so the loop must end here before it steps on.
            break;
        }
    }
}

void FontSet::CollectDocumentFonts(const CQN_VeskObject& object)
{
    if (const CQN_VeskObjectGroupText* text = TextOf(object)) {
        AddTextObjectFonts(*text);
        // Stopping here keeps the text inside a path container from being counted again as a
        // child.
        return;
    }
    for (const auto& child : object.children)
        CollectDocumentFonts(*child);
}

// Balances CollectDocumentFonts only if the tree still holds the same glyphs and fonts as when it
// was collected.
void FontSet::ReleaseDocumentFonts(const CQN_VeskObject& object)
{
    if (const CQN_VeskObjectGroupText* text = TextOf(object)) {
        RemoveTextObjectFonts(*text);
        return;
    }
    for (const auto& child : object.children)
        ReleaseDocumentFonts(*child);
}
