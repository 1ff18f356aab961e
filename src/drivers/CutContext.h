#pragma once
/// What the cut flow hands a driver for one cut: the jobs of the cut job
/// list in order, the one to cut now, and the copies and panel choices of the
/// list and the document, or else a raw job of prepared machine commands.
/// The cut flow owns it and keeps it alive while the driver's Cut runs; the
/// driver keeps a copy of what it reads after the cut (the mat, for the
/// machine operations of the dialogs).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQN_VeskCommandBuilderBase;
class CQN_VeskCutter;

/// A job given as the machine's own commands, made elsewhere for one brand
/// (the cut jobs of the local-network companion). Its blocks reach the
/// machine unchanged and in order, each as one write of the family's output
/// (a frame for the framed protocols); nothing is placed, mirrored or copied.
struct CQN_VeskRawJob
{
    /// The brand the commands were made for; borrowed from the catalogue.
    CQN_VeskCutter* brand = nullptr;
    /// The command blocks, bytes as they stand (they may hold zero bytes).
    std::vector<std::string> blocks;
};

struct CQN_VeskCutContext
{
    /// Streams the paths of one job (and the jobs chained to it) into the
    /// builder, as the job list's sorter does. Unset means no job.
    std::function<void(std::size_t job, CQN_VeskCommandBuilderBase& builder)> buildJob;
    /// The names of the list's jobs, which come from the project file.
    std::vector<std::string> jobNames;
    /// The job that this run cuts.
    std::size_t currentJob = 0;
    /// The cut-to-file path already names the job that this run cuts (the
    /// cut flow names each job's file when the jobs run one by one); the
    /// driver adds no job name of its own.
    bool outputNamesJob = false;

    /// The job list's mirror choices, handed to the builder's Mirror.
    bool mirrorY = false;
    bool mirrorX = false;

    /// For a job that is not one colour's: the box of all the list's jobs
    /// (limited to the job's tile) in device steps on the machine's axes,
    /// left, top, right, bottom, so that the jobs of one cut keep their places
    /// to each other. Unset: the job is placed by its own commands.
    std::optional<std::array<double, 4>> placementBounds;

    /// Copies grid of the job list; spacing in inches.
    bool copiesEnabled = false;
    std::int32_t copyRows = 1;
    std::int32_t copyColumns = 1;
    double copySpacingX = 0;
    double copySpacingY = 0;
    /// The model's copy direction: 2 copies advance along x, 4 along y, any
    /// other value leaves copies at the same place.
    std::int32_t copyDirection = 4;

    /// The document's panel options: both flags on cuts the job in panels
    /// of `panelLength` inches along the material.
    bool panelFlagA = false;
    bool panelFlagB = false;
    double panelLength = 0;

    /// The document's mat orientation (1: the mat is turned).
    std::int32_t orientation = 0;
    /// The document's mat width and height, inches.
    double matWidth = 12.0;
    double matHeight = 12.0;

    /// A raw job in place of the jobs; null for an ordinary cut. Shared, so
    /// that the driver's copy of the context keeps it only until Release.
    std::shared_ptr<const CQN_VeskRawJob> rawJob;

    [[nodiscard]] bool HasJob() const { return buildJob && currentJob < jobNames.size(); }
};
