#pragma once
/// Split Text: breaks texts into separate texts, one per letter, word or
/// line, that stay editable and keep their places on the mat. The pieces
/// are collected in a new layer named "<Text Folder>".

#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectGroupText;

/// Split modes; the first bit that is set wins.
namespace SplitTextFlags {
inline constexpr unsigned EveryLetter = 1;
inline constexpr unsigned BySpaces = 2;
inline constexpr unsigned ByLines = 4;
} // namespace SplitTextFlags

/// Splits every text (or text-on-a-path group) of the list; other objects
/// are left alone. The list's pointers must not be used afterwards: split
/// texts are deleted.
bool SplitTexts(const std::vector<CQN_VeskObject*>& objects, unsigned flags);
/// A plain or vertical text: the pieces go into a "<Text Folder>" appended
/// to its parent and the text is left without glyphs. False when nothing
/// was split.
bool SplitPlainText(CQN_VeskObjectGroupText& text, unsigned flags);
/// A text on a path: each piece is a copy of its group path; the folder
/// takes the group's place. True when the group was replaced (and deleted).
bool SplitPathText(CQN_VeskObjectGroupText& text, unsigned flags);
/// An arched text: the pieces are arched texts on the same circle; the folder
/// takes the text's place. True when the text was replaced (and deleted).
bool SplitArchText(CQN_VeskObjectGroupText& text, unsigned flags);
