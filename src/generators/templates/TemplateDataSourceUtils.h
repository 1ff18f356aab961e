#pragma once
/// Variable-data pages: the current page serves as a template, and each made
/// page holds copies of its objects laid out in a grid, every linked object
/// filled with the next value of its data source. The Make Pages command
/// makes a run of pages into the document; the copies preview dialog makes
/// single pages the same way.
///
/// Stateless: callers make one for the duration of a call. Pages it makes
/// belong to the caller (MakePage) or to the document (MakePages). Lengths
/// of the page settings are inches. Interface thread only.

#include <cstdint>
#include <memory>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;

class CQN_VeskTemplateDataSourceUtils
{
public:
    virtual ~CQN_VeskTemplateDataSourceUtils() = default;

    /// Every source of the document's list gets as its uses per page the
    /// number of values one copy of the page's objects consumes from it: one
    /// per linked object, and one per reference of a text source, followed
    /// through the texts it reaches.
    void CountUses(CQN_VeskDocument& document, CQN_VeskPage& page) const;
    /// A new page of the document from the template, laid out by the
    /// document's page settings and filled with values: every counter first
    /// moves on by start - 1. Null when the template cannot be copied.
    [[nodiscard]] std::unique_ptr<CQN_VeskPage> MakePage(CQN_VeskDocument& document,
                                                         const CQN_VeskPage& templatePage) const;
    /// Makes the pages of the page settings from the current page and appends
    /// them, the last one current. Page n of the run starts every counter at
    /// (first + n) x v + (start - 1), v being the values a page takes; "All"
    /// starts at page 0. False without a current page.
    bool MakePages(CQN_VeskDocument& document) const;
    /// Applies the linked sources to the object and everything below it,
    /// children first and in order.
    void ApplyToTree(CQN_VeskObject& object) const;

private:
    void CountObject(CQN_VeskObject& object) const;
    /// Lays out the copies on a fresh clone of the template and fills them.
    void FillPage(const CQN_VeskDocument& document, CQN_VeskPage& page) const;
};
