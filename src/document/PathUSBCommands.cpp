/*
 * Turns a path's nodes into device points once, then replays them to the builder for each pass.
 * Blackout opens before pierce and also closes before it. An open path is ended in every pass, a
 * closed one once after the last.
 */
#include "document/PathUSBCommands.h"

#include "model/path/Path.h"

#include <fmt/format.h>

namespace {

struct DevicePoint
{
    double x, y;
};

DevicePoint ToDevice(const CQN_VeskPathBrand& brand, const CQN_VeskPathNode& node)
{
    double x = node.x, y = node.y;
    brand.TransformMarkPoint(x, y);
    brand.ToMachineAxes(x, y);
    return {x, y};
}

} // namespace

bool PathUSBCommands(const CQN_VeskPath& path, const CQN_VeskPathBrand* brand, CQN_VeskPathCommandBuilder& builder)
{
    const auto nodes = path.Nodes();
    if (nodes.empty())
        return true;
    if (!brand)
        return false;
    if (builder.IsLogging())
        builder.Log(fmt::format("PathUSBCommands: {}", nodes.size()));
    const bool blackout = path.containment == PathContainment::Inner;
    const bool pierce = path.pierce;
    if (blackout)
        builder.BeginBlackout();
    if (pierce)
        builder.BeginPierce();
    const int passes = builder.CurrentPassCount();
    builder.MultiCutPass(passes);

    std::vector<DevicePoint> p;
    p.reserve(nodes.size());
    for (const CQN_VeskPathNode& n : nodes)
        p.push_back(ToDevice(*brand, n));

    bool emitted = false;
    for (int pass = 1; pass <= passes; ++pass) {
        bool passMarked = false;
        // Asked again after each drawing command until the builder returns true, then no more in
        // this pass.
        auto markPass = [&] {
            if (!passMarked)
                passMarked = builder.MarkPassStart(pass);
        };
        // A closed path moves to its start only in the first pass; its later passes run on without
        // a move.
        if (!path.closed || pass == 1) {
            builder.MoveTo(p[0].x, p[0].y);
            if (pierce) {
                builder.LineTo(p[0].x, p[0].y, p[0].x, p[0].y);
                markPass();
            }
        }
        std::size_t prev = 0;
        for (std::size_t i = 1; i < nodes.size();) {
            // A curve needs two controls and an end node: with nodes 0 to 3, i = 1 takes 1 and 2
            // as controls and 3 as end, then goes on at 4. A control without these falls through
            // to the branches below.
            if (nodes[i].IsControl() && i + 2 < nodes.size() && nodes[i + 1].IsControl()) {
                builder.CurveTo(p[prev].x, p[prev].y, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
                prev = i + 2;
                i += 3;
            } else if (pierce) {
                // Piercing replaces the line between nodes by a move and a line of no length at
                // the node itself.
                builder.MoveTo(p[i].x, p[i].y);
                builder.LineTo(p[i].x, p[i].y, p[i].x, p[i].y);
                prev = i++;
            } else {
                builder.LineTo(p[prev].x, p[prev].y, p[i].x, p[i].y);
                prev = i++;
            }
            emitted = true;
            markPass();
        }
        if (!path.closed && emitted)
            builder.EndPath(false);
    }
    if (path.closed && emitted)
        builder.EndPath(true);
    if (blackout)
        builder.EndBlackout();
    if (pierce)
        builder.EndPierce();
    return true;
}
