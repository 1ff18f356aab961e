#pragma once
// PostScript fragments of shadings, for the painting and import tests.

#include <string>

namespace pstest {

/// Makes the pattern of an axial shading from red at (0, 0) to blue at
/// (length, 0) and leaves it on the stack.
inline std::string RedToBlueAxialPattern(int length)
{
    return "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 " +
           std::to_string(length) +
           " 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> matrix "
           "makepattern ";
}

} // namespace pstest
