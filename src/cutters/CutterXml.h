#pragma once
/// The catalogue's few helpers around the XML reader and writer: attribute
/// access with the catalogue's reading rules (C integer text with automatic
/// base, C floating-point text, "true" in any letter case), walking element
/// children, and the atomic writing of the catalogue's files.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CQN_XmlNode;
class CQN_XmlWriter;

namespace cutxml {

/// C integer text with automatic base: "0x" hexadecimal, a leading 0 octal,
/// else decimal; an optional sign. Text that is no number gives 0.
[[nodiscard]] std::int64_t ParseCInteger(std::string_view text);
/// C floating-point text; text that is no number gives 0.
[[nodiscard]] double ParseCDouble(std::string_view text);
/// True only for "true" in any letter case.
[[nodiscard]] bool ParseTrue(std::string_view text);

/// The element's name.
[[nodiscard]] std::string_view Name(const CQN_XmlNode& element);
/// The attribute's text (UTF-8), or nothing when absent.
[[nodiscard]] std::optional<std::string> Attr(const CQN_XmlNode& element, std::string_view name);
/// The attribute as wide text, or nothing when absent or not UTF-8.
[[nodiscard]] std::optional<CQN_WideString> WideAttr(const CQN_XmlNode& element, std::string_view name);

/// Reads the attribute into out when present; the rest leave out unchanged.
bool ReadInt(const CQN_XmlNode& element, std::string_view name, std::int32_t& out);
bool ReadUInt(const CQN_XmlNode& element, std::string_view name, std::uint32_t& out);
bool ReadDouble(const CQN_XmlNode& element, std::string_view name, double& out);
bool ReadBool(const CQN_XmlNode& element, std::string_view name, bool& out);

/// Calls fn for each element child in document order.
void ForEachChild(const CQN_XmlNode& element, const std::function<void(const CQN_XmlNode&)>& fn);

/// Parses a file and calls fn with its first element; false when the file
/// is missing or unreadable or has no element.
bool ReadDocument(const std::string& path, const std::function<void(const CQN_XmlNode&)>& fn);

/// Writes a catalogue file with the pseudo root `xml`: fn writes the body.
/// False when the file cannot be written; the old file then stays whole.
[[nodiscard]] bool WriteDocument(const std::string& path, const std::function<void(CQN_XmlWriter&)>& fn);

/// Writers of the parts the catalogue's files are made of.
void Put(CQN_XmlWriter& writer, std::string_view raw);
void PutEscaped(CQN_XmlWriter& writer, const CQN_WideString& text);
void PutInt(CQN_XmlWriter& writer, std::int64_t value);
void PutUInt(CQN_XmlWriter& writer, std::uint32_t value);
/// A double in the writer's default number format (as "%g").
void PutDouble(CQN_XmlWriter& writer, double value);
void PutBool(CQN_XmlWriter& writer, bool value);

} // namespace cutxml
