#pragma once
// Paths the model, path-operation and cut tests build point by point.

#include "model/path/Path.h"

#include <initializer_list>
#include <memory>
#include <utility>

/// An open path of straight lines through the points, starting at the first.
std::unique_ptr<CQN_VeskPath> PolylinePath(std::initializer_list<std::pair<double, double>> points);
