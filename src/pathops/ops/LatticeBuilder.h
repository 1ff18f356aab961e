#pragma once
/// Lattices: a grid of bars (horizontal, vertical or both) laid over a closed
/// object. The bars inside the object are kept, or, inverse, cut out of it.
/// The object keeps the lattice as a derived shape and rebuilds it through
/// `DerivedBuilders().lattice`; the lattice dialog previews the bars alone.
///
/// Settings (`CQN_VeskLatticeSettings`): `width` is the bar width, `spacing`
/// the gap between bars, `angle` the turn of the vertical bars, `offset` the
/// turn of the whole grid, `flags` non-zero for inverse and `direction` 1
/// horizontal, 2 vertical, 3 both. Lengths in inches, angles in degrees.

#include <memory>

class CQN_VeskLatticeSettings;
class CQN_VeskObject;
class CQN_VeskObjectShape;

/// The bars covering an area (inches, left-top and size), as closed
/// rectangles in internal units: vertical bars or horizontal ones. Turned
/// bars cover a larger area so that no corner is left bare. Null when the
/// pitch (bar width plus gap) is not positive, the area is empty, or one
/// direction would need more than 5000 bars.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildLatticeBars(const CQN_VeskLatticeSettings& settings,
                                                                    double left, double top, double width,
                                                                    double height, bool vertical);

/// The object's lattice: the bars centred on the object and clipped to it
/// (or cut out of it), simplified, with the object's fill, stroke and z-ids.
/// Null without an object, without bars or when nothing is left.
[[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildLatticeShape(const CQN_VeskLatticeSettings& settings,
                                                               CQN_VeskObject* object);

/// Makes `BuildLatticeShape` the model's lattice builder.
void RegisterLatticeBuilder();
