#pragma once
/// The spacing rule that every ruler band shares (the mat canvas's rulers, the
/// cut preview's and the nest preview's): labels that would run into each
/// other are left out, so that a label stands on every n-th tick only. Pixels
/// throughout.

/// Which ticks carry a label when ticks stand `pitch` pixels apart and a label
/// with its gap needs `room` pixels: every n-th, n the first of 1, 2, 5, 10,
/// 20, 50 ... whose stretch of ticks holds that room. A pitch of 0 or less
/// labels every tick.
[[nodiscard]] int RulerLabelEvery(double pitch, double room);
