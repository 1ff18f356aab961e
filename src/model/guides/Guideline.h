#pragma once
/// Guide lines: the horizontal and vertical alignment lines of a page,
/// dragged from the rulers or typed in the guidelines dialog. A page keeps
/// them in a `GuidelineSet`, which owns them in two lists by orientation.
/// Positions are inches.

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class GuideOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

class CQN_VeskGuideline
{
public:
    GuideOrientation orientation = GuideOrientation::Horizontal;
    double x = 0;
    double y = 0;
    double angle = 0;
    CQN_Color color = CQN_Color::FromRgb(0, 0, 1);
    CQN_WideString name;
    bool locked = false;
    bool visible = true;
};

class GuidelineSet
{
public:
    GuidelineSet() = default;
    /// A copy holds copies of the lines (a page's copy keeps its guides).
    GuidelineSet(const GuidelineSet& other);
    GuidelineSet& operator=(const GuidelineSet& other);
    GuidelineSet(GuidelineSet&&) noexcept = default;
    GuidelineSet& operator=(GuidelineSet&&) noexcept = default;

    /// Takes the line unless its list holds one at the same x and y; on
    /// false the line is handed back through `line` untouched.
    bool AddGuideline(std::unique_ptr<CQN_VeskGuideline>& line);
    bool Add(std::unique_ptr<CQN_VeskGuideline>& line) { return AddGuideline(line); }
    /// Deletes that very line; false when it is not in this set.
    bool RemoveGuideline(const CQN_VeskGuideline* line);
    void DeleteAll(GuideOrientation list);

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskGuideline>>& Horizontal() const { return horizontal_; }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskGuideline>>& Vertical() const { return vertical_; }

private:
    std::vector<std::unique_ptr<CQN_VeskGuideline>>& ListOf(GuideOrientation o)
    {
        return o == GuideOrientation::Horizontal ? horizontal_ : vertical_;
    }
    std::vector<std::unique_ptr<CQN_VeskGuideline>> horizontal_;
    std::vector<std::unique_ptr<CQN_VeskGuideline>> vertical_;
};
