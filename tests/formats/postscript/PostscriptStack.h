#pragma once
// The operand stack as text, for the tables of the interpreter's tests.

#include "formats/postscript/PostscriptContext.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string>
#include <vector>

namespace pstest {

using Obj = CQN_PostscriptVM_Object;

/// An operand as text: numbers as written, strings in brackets, literal names
/// with their slash.
inline std::string Show(const Obj& o)
{
    switch (o.Type()) {
    case PostscriptType::Integer:
        return std::to_string(o.GetInt());
    case PostscriptType::Real:
        return fmt::format("{:g}", o.GetReal());
    case PostscriptType::Boolean:
        return o.GetBool() ? "true" : "false";
    case PostscriptType::String:
        return fmt::format("({})", o.AsString()->Bytes());
    case PostscriptType::Name:
        return fmt::format("{}{}", o.Executable() ? "" : "/", o.GetText());
    case PostscriptType::Null:
        return "null";
    case PostscriptType::Array: {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < o.AsArray()->Size(); ++i)
            parts.push_back(Show(o.AsArray()->At(i)));
        return fmt::format("{}{}{}", o.Executable() ? "{" : "[", fmt::join(parts, " "), o.Executable() ? "}" : "]");
    }
    case PostscriptType::Mark:
        return "-mark-";
    case PostscriptType::Dict:
        return "-dict-";
    default:
        return fmt::format("-{}-", static_cast<int>(o.Type()));
    }
}

inline std::string StackOf(const CQN_PostscriptVM_Context& c)
{
    std::vector<std::string> parts;
    for (const Obj& o : c.operandStack.Items())
        parts.push_back(Show(o));
    return fmt::format("{}", fmt::join(parts, " "));
}

} // namespace pstest
