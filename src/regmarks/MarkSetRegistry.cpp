/*
 * Binds each mark-set kind to a function that builds its class, so that the factory can make a set
 * from a MarkSetKind alone. RegisterMarkSets hands the factory one instance of the Make template
 * per kind; the factory later calls that instance whenever a model needs a set of the kind. Four
 * classes that add nothing but a name are defined here, and the rest come from the included family
 * headers. The registration has to run before the catalogue is built, because a set created
 * earlier would be the plain base set, which lays out no marks.
 */
#include "regmarks/MarkSetRegistry.h"

#include "regmarks/RegMarksAutoScan.h"
#include "regmarks/RegMarksAutoScanFamilies.h"
#include "regmarks/RegMarksCorner.h"
#include "regmarks/RegMarksDorsk.h"
#include "regmarks/RegMarksHarnel.h"
#include "regmarks/RegMarksRolandSilhouette.h"
#include "regmarks/RegMarksSensorFamilies.h"
#include "regmarks/RegMarksVevor.h"

namespace {

// Sets that the catalogue names but that lay out marks exactly as the
// generic or the sensor-read set does; they differ only in the values their
// model rows give them.
class CQN_VeskRegMarksYstrom : public CQN_VeskRegMarks
{
public:
    // The name is the only thing overridden, so layout, alignment and drawing stay inherited.
    // Without it the set would answer with the name its parent class gives.
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksYstrom"; }
};
class CQN_VeskRegMarksGazelle : public CQN_VeskRegMarks
{
public:
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksGazelle"; }
};
class CQN_VeskRegMarks_Pemmick : public CQN_VeskRegMarks
{
public:
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_Pemmick"; }
};
// Unlike the three sets above, this one derives from the sensor-read set, so it inherits that
// family's behaviour and not the generic one's.
class CQN_VeskRegMarks_AutoScanKaspel : public CQN_VeskRegMarks_AutoScan
{
public:
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanKaspel"; }
};

// Each instance is an ordinary function without state, which is what lets its address convert to
// the factory's Maker pointer. A class used here needs a complete definition, a public default
// constructor and CQN_VeskRegMarksBase as an accessible base.
template <class Set> std::unique_ptr<CQN_VeskRegMarksBase> Make()
{
    // Every call builds a new set, so no two models share marks or parameters. The caller owns it
    // and may delete it through the base pointer, since the base destructor is virtual.
    return std::make_unique<Set>();
}

} // namespace

// Every MarkSetKind before Count has one entry here. A kind added to the enum needs its own line
// too: left out, it raises no error, but Create then returns the base set, whose ComputeLayout
// answers false. Kind and class must be paired by hand, as any set class compiles against any
// kind.
void RegisterMarkSets()
{
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Plain, &Make<CQN_VeskRegMarks>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScan, &Make<CQN_VeskRegMarks_AutoScan>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Ystrom, &Make<CQN_VeskRegMarksYstrom>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Gazelle, &Make<CQN_VeskRegMarksGazelle>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Pemmick, &Make<CQN_VeskRegMarks_Pemmick>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanKaspel, &Make<CQN_VeskRegMarks_AutoScanKaspel>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Graphtec, &Make<CQN_VeskRegMarks_Graphtec>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::KnkForce, &Make<CQN_VeskRegMarksKnkForce>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Roland, &Make<CQN_VeskRegMarksRoland>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Silhouette, &Make<CQN_VeskRegMarksSilhouette>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::SkyCut, &Make<CQN_VeskRegMarksSkyCut>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::SkyCutCircle, &Make<CQN_VeskRegMarksSkyCutCircle>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::SkyCutA3, &Make<CQN_VeskRegMarksSkyCutA3>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::SkyCutA3Circle, &Make<CQN_VeskRegMarksSkyCutA3Circle>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanVimmer, &Make<CQN_VeskRegMarks_AutoScanVimmer>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanVimmer4, &Make<CQN_VeskRegMarks_AutoScanVimmer4>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanVimmerorbel, &Make<CQN_VeskRegMarks_AutoScanVimmerorbel>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanMimaki, &Make<CQN_VeskRegMarks_AutoScanMimaki>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanSumma, &Make<CQN_VeskRegMarks_AutoScanSumma>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanSummaOposXY, &Make<CQN_VeskRegMarks_AutoScanSummaOposXY>);
    // The words of this kind stand in another order than in AutoScanKaspel and
    // AutoScanKaspelSheet; the three are separate kinds with separate classes.
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanCircleKaspel, &Make<CQN_VeskRegMarks_AutoScanCircleKaspel>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanMutoh, &Make<CQN_VeskRegMarks_AutoScanMutoh>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanPazzles, &Make<CQN_VeskRegMarks_AutoScanPazzles>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanKnkForce, &Make<CQN_VeskRegMarks_AutoScanKnkForce>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanTresswick3, &Make<CQN_VeskRegMarks_AutoScanTresswick3>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanKaspelSheet, &Make<CQN_VeskRegMarks_AutoScanKaspelSheet>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanVossel3, &Make<CQN_VeskRegMarks_AutoScanVossel3>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::VevorCircle, &Make<CQN_VeskRegMarksVevorCircle>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanBrondelHarnel,
                                      &Make<CQN_VeskRegMarks_AutoScanBrondelHarnel>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanVevorSmart, &Make<CQN_VeskRegMarks_AutoScanVevorSmart>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanDorsk, &Make<CQN_VeskRegMarks_AutoScanDorsk>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanDorsk2, &Make<CQN_VeskRegMarks_AutoScanDorsk2>);
    CQN_VeskRegMarksFactory::Register(MarkSetKind::AutoScanDorskOrbel, &Make<CQN_VeskRegMarks_AutoScanDorskOrbel>);
}
