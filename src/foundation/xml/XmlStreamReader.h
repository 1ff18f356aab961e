#pragma once
/// Reads an XML file or buffer forward, one element at a time, keeping only
/// the element being read and its ancestors in memory, so that a file of
/// many thousand elements is read without a tree of the whole file.
///
/// A vocabulary's reader walks the elements in document order: `GetRoot`
/// gives the first element; `CQN_XmlStreamElement::Children` visits the
/// element children of an element one after the other; `Whole` builds one
/// element's complete subtree for the tree-walking readers, and it stays
/// valid only until the walk moves on. Attributes of an element whose
/// children are being walked are read through `Node` as in the tree.
///
/// A file that is not well-formed is found out before any element is given:
/// `LoadFromFile` and `LoadFromMemory` read the text through once and answer
/// false, so that a reader never applies half of a broken file. Parsing
/// never loads external entities or DTDs and never touches the network, as
/// `CQN_XmlReader`. A reader belongs to one thread.

#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlReader.h"

#include <string>
#include <string_view>

struct _xmlTextReader;

class CQN_XmlStreamReader;
class CQN_XmlStreamChildren;

/// An element met on the way: the node with its attributes, and the walk of
/// its children. Copies refer to the same place of the same reader.
class CQN_XmlStreamElement
{
public:
    CQN_XmlStreamElement() = default;

    [[nodiscard]] bool IsNull() const { return node_.IsNull(); }
    explicit operator bool() const { return !node_.IsNull(); }
    /// The element as a node: its name and attributes (its children only
    /// after `Whole`).
    [[nodiscard]] CQN_XmlNode Node() const { return node_; }
    [[nodiscard]] std::string_view Name() const { return node_.Name(); }
    [[nodiscard]] bool IsNamed(std::string_view name) const { return node_.IsNamed(name); }
    /// The element with every descendant, for a reader that walks the tree;
    /// null once the walk has moved past the element.
    [[nodiscard]] CQN_XmlNode Whole() const;
    /// As `Whole`, and kept until the reader closes: for an element that is
    /// read only after later ones.
    [[nodiscard]] CQN_XmlNode Kept() const;

    /// Valid only while the element is the one being read: a walk of its
    /// children, from the first.
    [[nodiscard]] CQN_XmlStreamChildren Children() const;

private:
    friend class CQN_XmlStreamReader;
    friend class CQN_XmlStreamChildren;
    CQN_XmlStreamElement(CQN_XmlStreamReader* reader, CQN_XmlNode node, int depth, long serial)
        : reader_(reader), node_(node), depth_(depth), serial_(serial)
    {
    }

    CQN_XmlStreamReader* reader_ = nullptr;
    CQN_XmlNode node_;
    int depth_ = 0;
    long serial_ = 0; ///< which element of the file: `Whole` answers only while it is current
};

/// Visits the element children of an element in document order. Each child
/// must be used before the next one is taken: taking the next skips whatever
/// the caller left unread of the last.
class CQN_XmlStreamChildren
{
public:
    struct Iterator
    {
        CQN_XmlStreamChildren* walk = nullptr;
        CQN_XmlStreamElement operator*() const { return walk->current_; }
        Iterator& operator++()
        {
            walk->Advance();
            if (!walk->current_)
                walk = nullptr;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return walk != other.walk; }
    };
    [[nodiscard]] Iterator begin()
    {
        Advance();
        return {current_ ? this : nullptr};
    }
    [[nodiscard]] Iterator end() { return {nullptr}; }

private:
    friend class CQN_XmlStreamElement;
    CQN_XmlStreamChildren(CQN_XmlStreamReader* reader, int depth) : reader_(reader), depth_(depth) {}
    void Advance();

    CQN_XmlStreamReader* reader_;
    int depth_;
    bool started_ = false;
    CQN_XmlStreamElement current_;
};

class CQN_XmlStreamReader
{
public:
    CQN_XmlStreamReader() = default;
    ~CQN_XmlStreamReader();
    CQN_XmlStreamReader(const CQN_XmlStreamReader&) = delete;
    CQN_XmlStreamReader& operator=(const CQN_XmlStreamReader&) = delete;

    /// Checks that the file is well-formed, then opens it for the walk; false
    /// when it is missing, cannot be read, is empty or is not well-formed.
    [[nodiscard]] bool LoadFromFile(const CQN_FilePath& path);
    /// The same for bytes in memory, which must outlive the walk.
    [[nodiscard]] bool LoadFromMemory(std::string_view bytes);

    /// The first element of the document, or null without one. Taken once.
    [[nodiscard]] CQN_XmlStreamElement GetRoot();
    /// False once the walk met an error the check could not see (the file
    /// changed under the reader, or it ran out of memory).
    [[nodiscard]] bool Failed() const { return failed_; }

private:
    friend class CQN_XmlStreamElement;
    friend class CQN_XmlStreamChildren;
    bool Start(_xmlTextReader* reader);
    void Close();
    /// One step in document order; false at the end or on an error.
    bool Step();
    /// Past the current node's subtree.
    bool Skip();
    bool Move(int (*step)(_xmlTextReader*));
    [[nodiscard]] CQN_XmlStreamElement CurrentElement();
    [[nodiscard]] bool IsCurrent(long serial) const { return serial == serial_; }
    [[nodiscard]] int Depth() const;
    [[nodiscard]] bool AtStartOf(int depth) const;
    [[nodiscard]] bool AtEndOf(int depth) const;
    [[nodiscard]] CQN_XmlNode Expand();
    [[nodiscard]] CQN_XmlNode Preserve();

    _xmlTextReader* reader_ = nullptr;
    int fd_ = -1; ///< the file being walked, when it is one
    bool more_ = false;
    bool failed_ = false;
    long serial_ = 0;
};
