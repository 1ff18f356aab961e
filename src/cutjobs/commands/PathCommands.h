#pragma once
/// Streams one design path into a command builder of this library, through
/// the document layer's streaming of a path's nodes (anchors, and cubics as
/// control, control, anchor). The sorter calls it for every path of a job
/// entry; some drivers call it for their own test patterns.

class CQN_VeskPath;
class CQN_VeskCommandBuilderBase;
struct CQN_VeskCutPointMapping;

/// True at once for a path without nodes; false when the mapping has no
/// brand. Otherwise logs the node count, opens a blackout for a path lying
/// inside another of its list and pierce mode for a pierce path, announces the
/// pass count of the builder's current tool data (1 without tool data) and
/// emits every pass: an open path moves to its start and ends after each
/// pass, a closed one moves once and ends once after the last pass. Every
/// node passes through the mapping first. Answers true.
[[nodiscard]] bool PathUSBCommands(const CQN_VeskPath& path, const CQN_VeskCutPointMapping& mapping,
                                   CQN_VeskCommandBuilderBase& builder);
