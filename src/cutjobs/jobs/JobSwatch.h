#pragma once
/// The picture that stands for a pattern fill in a swatch: the job's colour
/// swatch and the cut colour list both show it.

class CQN_Image;
class CQN_VeskObject;

/// Replaces the 24- or 32-bit image by the object's pattern picture scaled to
/// the image's size. False, and the image stays as it was, when the object
/// has no pattern or its picture cannot be read.
[[nodiscard]] bool DrawPatternSwatch(CQN_Image& image, const CQN_VeskObject& object);
