#pragma once
/// What the SVG export of objects needs of the SVG writer. The export
/// library implements the sink over its SVG object model; the model only
/// calls through it. Coordinates arrive in output units.

#include <cstdint>

class CQN_VeskSvgSink
{
public:
    virtual ~CQN_VeskSvgSink() = default;
    /// A path begins. A sink that makes a path object of each gives it a
    /// style that sets only this stroke colour (0x00BBGGRR); one that gathers
    /// subpaths into an element of its own styling ignores it.
    virtual void BeginPath(std::uint32_t strokeColorRef) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    /// The path object is complete; the sink keeps it (in its group, or writes it).
    virtual void EndPath() = 0;
};
