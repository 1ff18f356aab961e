#pragma once
/// The fabric outline of the shadow layer: a blurred silhouette of the
/// objects traced back into paths. Kept apart from the dialog because the
/// trace parameters and the options record both name a trace mode type.

#include <memory>
#include <vector>

class CQN_VeskObject;

/// The traced outline of the objects, in no document; null when rendering
/// or tracing fails or no tracer is registered.
[[nodiscard]] std::unique_ptr<CQN_VeskObject> TraceFabricOutline(const std::vector<CQN_VeskObject*>& objects);
