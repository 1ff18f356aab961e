/*
 * Adapts this library's mapping and builder to the interfaces through which the document layer
 * streams a path, then leaves the work to that streaming. Points pass through the mapping's brand
 * on the way, and the resulting moves, cuts and brackets reach the builder as forwarded calls.
 * Both adapters hold references and live on the stack for one call, so nothing may keep them
 * afterwards.
 */
#include "cutjobs/commands/PathCommands.h"

#include "cutjobs/commands/CommandBase.h"
#include "cutjobs/commands/CutPointMapping.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/PathUSBCommands.h"
#include "foundation/log/DebugLog.h"

namespace {

/// The brand side of the streaming: the mapping's brand, readings and rotation.
class MappingBrand : public CQN_VeskPathBrand
{
public:
    explicit MappingBrand(const CQN_VeskCutPointMapping& mapping) : mapping_(mapping) {}
    void TransformMarkPoint(double& x, double& y) const override
    {
        double outX = 0, outY = 0;
        // The results land in temporaries and replace x and y only after the call, so input and
        // output never share storage.
        mapping_.brand->TransformMarkPoint(x, y, mapping_.readings, outX, outY);
        x = outX;
        y = outY;
    }
    void ToMachineAxes(double& x, double& y) const override
    {
        mapping_.brand->FlipPoint(x, y, mapping_.rotation);
    }

private:
    const CQN_VeskCutPointMapping& mapping_;
};

/// The receiving side: a command builder of this library.
class BuilderSink : public CQN_VeskPathCommandBuilder
{
public:
    explicit BuilderSink(CQN_VeskCommandBuilderBase& builder) : b_(builder) {}
    void Log(std::string_view line) override
    {
        if (b_.log != nullptr)
            b_.log->WriteLine(line);
    }
    bool IsLogging() const override { return b_.log != nullptr; }
    int CurrentPassCount() const override
    {
        const CQN_VeskCutterSettingsToolData* toolData = b_.GetCurrentToolData();
        // The stored count is passed on without a lower limit; only missing tool data gives 1.
        return toolData != nullptr ? toolData->multic : 1;
    }
    void BeginBlackout() override { b_.BeginBlackout(); }
    void EndBlackout() override { b_.EndBlackout(); }
    void BeginPierce() override { b_.BeginPierce(); }
    void EndPierce() override { b_.EndPierce(); }
    void MultiCutPass(int passes) override { b_.MultiCutPass(passes); }
    void MoveTo(double x, double y) override { b_.MoveTo(x, y); }
    void LineTo(double x0, double y0, double x1, double y1) override { b_.LineTo(x0, y0, x1, y1); }
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        b_.CurveTo(x0, y0, x1, y1, x2, y2, x3, y3);
    }
    bool MarkPassStart(int pass) override { return b_.MarkPassStart(pass); }
    void EndPath(bool closed) override { b_.EndPath(closed); }

private:
    CQN_VeskCommandBuilderBase& b_;
};

} // namespace

bool PathUSBCommands(const CQN_VeskPath& path, const CQN_VeskCutPointMapping& mapping,
                     CQN_VeskCommandBuilderBase& builder)
{
    const MappingBrand brand(mapping);
    BuilderSink sink(builder);
    // The null pointer reports a missing brand; the adapter is built either way, but its methods,
    // which follow mapping.brand, are then out of reach. The argument types select the document
    // layer's overload, so this does not call itself.
    return PathUSBCommands(path, mapping.brand != nullptr ? &brand : nullptr, sink);
}
