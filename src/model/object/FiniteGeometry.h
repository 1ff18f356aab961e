#pragma once
/// Whether an object's geometry consists of finite numbers. A "nan" or an
/// infinity in a place or a transform (read from a damaged file, or grown out
/// of range by a product) has no position: the readers leave such an object
/// out and the cut refuses it, instead of ordering, drawing or sending it.

class CQN_VeskObject;

/// Every current and base position of the object's own paths is finite; with
/// `withChildren` those of its members, at any depth, too.
[[nodiscard]] bool HasFinitePoints(const CQN_VeskObject& object, bool withChildren);

/// As `HasFinitePoints` without the members, and the nine entries of the
/// object's transform finite as well.
[[nodiscard]] bool HasFiniteGeometry(const CQN_VeskObject& object);
