/*
 * Declares the constant model rows, so that a source file can take the address of a row defined in
 * another one. A definition supplies the class name, parent row, key, default and reset values and
 * the function that makes the model, as the row in Craftwell.cpp shows. Rows refer to each other
 * by address, through the parent pointer, which needs just the declaration and not the contents.
 * The groups follow the brands that build the models, and one family can be spread over several
 * groups. Sequence within the file has no effect on the catalogue order, which Catalogue.cpp sets.
 */
#pragma once
/// The model rows of the catalogue that brands of other files build. Each row
/// is named after the model class it describes.

#include "cutters/CatalogueRows.h"

#include <memory>

namespace rows {

// Models of the later additions.
extern const ModelRow CQN_VeskCutterSettings_JiaChen;
// The extern matters on these lines: a const object at namespace scope is otherwise local to each
// source file, and without an initializer the line would be taken for a definition.
extern const ModelRow CQN_VeskCutterSettings_Vimmer;
// Written with a small o, unlike DorskOrbel further down. Identifiers are case-sensitive, so the
// definition has to use this exact spelling.
extern const ModelRow CQN_VeskCutterSettings_Vimmerorbel;
extern const ModelRow CQN_VeskCutterSettings_Mimaki;
// The newest Silhouette rows stand here, apart from the rest of the family, which is declared with
// the brands S. A change meant for the whole family has to cover both places.
extern const ModelRow CQN_VeskCutterSettings_SilhouetteCameo5;
extern const ModelRow CQN_VeskCutterSettings_SilhouettePortrait4;
extern const ModelRow CQN_VeskCutterSettings_KaspelCraft;
// The three Harnel rows are separate from BrondelVorlan, which is declared with the brands T to X
// along with the other Brondel models.
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan100;
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan200;
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan300;
// The other Vevor rows are declared with the brands T to X.
extern const ModelRow CQN_VeskCutterSettings_VevorSmart;

} // namespace rows

namespace rows {

// Models of the brands A to C.
extern const ModelRow CQN_VeskCutterSettings_AmCoZaHpgl;
// To add a model, declare its row here and define it in exactly one source file. A declaration
// whose definition is missing still compiles; the error appears at link time, and just when
// something uses the row.
extern const ModelRow CQN_VeskCutterSettings_AmCoZaDmpl;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaVSeriesCom;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaVSeriesPrinter;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaVSmartV3;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaVAutoV6;
extern const ModelRow CQN_VeskCutterSettings_AmCoZaFlatCut;
extern const ModelRow CQN_VeskCutterSettings_AnaGraph;
extern const ModelRow CQN_VeskCutterSettings_AnaGraphAE;
extern const ModelRow CQN_VeskCutterSettings_AnaGraphAEE;
extern const ModelRow CQN_VeskCutterSettings_Apd;
extern const ModelRow CQN_VeskCutterSettings_ArtSign;
extern const ModelRow CQN_VeskCutterSettings_Asc365;
// Some suffixes are joined with an underscore and others are not: compare Asc365_JK with JinkaJK
// and GoldcutJk. The spelling follows no single pattern, so copy a name from here instead of
// deriving it.
extern const ModelRow CQN_VeskCutterSettings_Asc365_JK;
extern const ModelRow CQN_VeskCutterSettings_BlackCat;
extern const ModelRow CQN_VeskCutterSettings_BlackCatPro;
extern const ModelRow CQN_VeskCutterSettings_Blacksail;
extern const ModelRow CQN_VeskCutterSettings_Bridge;
extern const ModelRow CQN_VeskCutterSettings_BridgePro;
extern const ModelRow CQN_VeskCutterSettings_Calortrans;
extern const ModelRow CQN_VeskCutterSettings_CalortransCT;
extern const ModelRow CQN_VeskCutterSettings_Copam;
extern const ModelRow CQN_VeskCutterSettings_CopamCP;
extern const ModelRow CQN_VeskCutterSettings_Cotek;
extern const ModelRow CQN_VeskCutterSettings_CutOk;
// Defined in Craftwell.cpp, with CQN_VeskCutterSettingsBase as its parent. The row has the same
// name as a class in the global namespace. Code inside rows that needs the class must write ::
// before the name, as MakeCraftwell does.
extern const ModelRow CQN_VeskCutterSettings_Craftwell;
// Grouped by brand and not by its own first letter, so searching for a model by alphabet alone can
// miss it.
extern const ModelRow CQN_VeskCutterSettings_Gazelle;

// Families of the brands L to R that brands A to C build too.
extern const ModelRow CQN_VeskCutterSettings_PCut;
// Further PCut rows, CT and CTN, are declared with the brands L to R. The family is split between
// the two groups, but each row is an ordinary declaration and can be used from any file that
// includes this header.
extern const ModelRow CQN_VeskCutterSettings_PCutCB;
extern const ModelRow CQN_VeskCutterSettings_PCutCR;
extern const ModelRow CQN_VeskCutterSettings_PCutCS;
extern const ModelRow CQN_VeskCutterSettings_PCutCTO;
// The DMPL counterpart, PlotterGenericDmpl, is declared with the brands L to R.
extern const ModelRow CQN_VeskCutterSettings_PlotterGenericHpgl;
extern const ModelRow CQN_VeskCutterSettings_Refine;
// The ECO, EH, EU and Pro rows of the Refine family are declared with the brands L to R.
extern const ModelRow CQN_VeskCutterSettings_RefineMH;

// Kaspel models that the Bascocut brand builds.
extern const ModelRow CQN_VeskCutterSettings_KaspelHpgl;
extern const ModelRow CQN_VeskCutterSettings_KaspelOrvic;
// The remaining Kaspel rows are split too: KaspelCraft is among the later additions, and Dmpl,
// Senko, Wembo2 and Trovik are with the brands T to X.
extern const ModelRow CQN_VeskCutterSettings_KaspelOrvic2;

/// The two family bases of the model tree.
extern const ModelRow CQN_VeskCutterSettingsBase;
// A row names its base by address, as Craftwell does with the other base. The address of an extern
// object is a constant, so such a row can still be constexpr. Reading a member of a row is
// different: where the definition is not visible, its value cannot be used in a constant
// expression.
extern const ModelRow CQN_VeskCutterSettings_Hpgl;

} // namespace rows

namespace rows {

// Models of the brands D to G.
extern const ModelRow CQN_VeskCutterSettings_Dgi;
extern const ModelRow CQN_VeskCutterSettings_DgiOm;
extern const ModelRow CQN_VeskCutterSettings_Dika;
extern const ModelRow CQN_VeskCutterSettings_EastSign;
extern const ModelRow CQN_VeskCutterSettings_EastSignECP;
extern const ModelRow CQN_VeskCutterSettings_ParvelQuvex;
extern const ModelRow CQN_VeskCutterSettings_ParvelWexan;
extern const ModelRow CQN_VeskCutterSettings_FlyCut;
extern const ModelRow CQN_VeskCutterSettings_FlyCutCz;
extern const ModelRow CQN_VeskCutterSettings_FlyCutFy;
extern const ModelRow CQN_VeskCutterSettings_FlyCutSg;
extern const ModelRow CQN_VeskCutterSettings_FlyCutMc;
extern const ModelRow CQN_VeskCutterSettings_Ystrom;
extern const ModelRow CQN_VeskCutterSettings_YstromPro;
extern const ModelRow CQN_VeskCutterSettings_Gerber;
extern const ModelRow CQN_VeskCutterSettings_GerCutter;
extern const ModelRow CQN_VeskCutterSettings_Goldcut;
// Ends in a small k, while the Jinka and Asc365 rows use JK.
extern const ModelRow CQN_VeskCutterSettings_GoldcutJk;
extern const ModelRow CQN_VeskCutterSettings_Graphtec;
extern const ModelRow CQN_VeskCutterSettings_Dorsk;
// Model rows and brand rows live in the same namespace and differ in the prefix:
// CQN_VeskCutterSettings_ for a model, CQN_VeskCutter_ for a brand. The Dorsk names come close to
// each other, but the types ModelRow and BrandRow differ, so a pointer to the wrong kind does not
// compile.
extern const ModelRow CQN_VeskCutterSettings_DorskQt24;
extern const ModelRow CQN_VeskCutterSettings_DorskFalmor;
extern const ModelRow CQN_VeskCutterSettings_DorskQuenby;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisen24;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisen24LX;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisenII24;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisenII24LX;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisenPro;
extern const ModelRow CQN_VeskCutterSettings_DorskBrisenProII;
extern const ModelRow CQN_VeskCutterSettings_DorskTarsil;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneII;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneIII;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneIV;
// The Dorsk rows are not in strict order of name or number: Dovrin stands between Corvane IV and
// Corvane V, and its successors come after Corvane VI.
extern const ModelRow CQN_VeskCutterSettings_DorskDovrin;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneV;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneVLX;
extern const ModelRow CQN_VeskCutterSettings_DorskCorvaneVI;
extern const ModelRow CQN_VeskCutterSettings_DorskDovrinII;
// The name of a brand row as well, apart from the prefix. The fixed brand list of installation 1
// in Catalogue.cpp refers to the brand by its class name and not to this model.
extern const ModelRow CQN_VeskCutterSettings_DorskDovrinIICr;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenII;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenIII;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenIIIDX;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenIVLX;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenV;
extern const ModelRow CQN_VeskCutterSettings_DorskHaldenVI;
extern const ModelRow CQN_VeskCutterSettings_DorskOrbel;

// The Saga family, which brands of several ranges build.
extern const ModelRow CQN_VeskCutterSettings_Saga;
extern const ModelRow CQN_VeskCutterSettings_SagaArms;
// The other Secabo rows are declared with the brands S.
extern const ModelRow CQN_VeskCutterSettings_SecaboTI;
extern const ModelRow CQN_VeskCutterSettings_CrocCut;
extern const ModelRow CQN_VeskCutterSettings_CrocCutArms;

/// Makes a model with the Graphtec step sizes and command languages.
std::unique_ptr<CQN_VeskCutterSettings> MakeGraphtecModel(CQN_VeskCutter& brand, const ModelRow& row, const char* key);

} // namespace rows

namespace rows {

// Models of the brands H to K.
extern const ModelRow CQN_VeskCutterSettings_Helo;
extern const ModelRow CQN_VeskCutterSettings_Helo_Hsp;
extern const ModelRow CQN_VeskCutterSettings_Glenvar;
extern const ModelRow CQN_VeskCutterSettings_GlenvarMeldra;
extern const ModelRow CQN_VeskCutterSettings_GlenvarTolven;
extern const ModelRow CQN_VeskCutterSettings_GlenvarTolvens;
// Mixed case here, whereas the Brondel row with the same ending is written BrondelKIRNO.
extern const ModelRow CQN_VeskCutterSettings_GlenvarKirno;
extern const ModelRow CQN_VeskCutterSettings_Ioline;
extern const ModelRow CQN_VeskCutterSettings_Ioline600Ae;
extern const ModelRow CQN_VeskCutterSettings_IolineClassic;
extern const ModelRow CQN_VeskCutterSettings_IolineLP;
extern const ModelRow CQN_VeskCutterSettings_IolineSmartTrac;
extern const ModelRow CQN_VeskCutterSettings_IolineStudio;
extern const ModelRow CQN_VeskCutterSettings_IolineSummit;
extern const ModelRow CQN_VeskCutterSettings_IolineSuper88;
extern const ModelRow CQN_VeskCutterSettings_Jinka;
extern const ModelRow CQN_VeskCutterSettings_JinkaJK;
// The two GC rows differ only after the underscore, in ABJ and ASF, so check the whole name when
// choosing one.
extern const ModelRow CQN_VeskCutterSettings_JinkaGC_ABJ;
extern const ModelRow CQN_VeskCutterSettings_JinkaGC_ASF;
extern const ModelRow CQN_VeskCutterSettings_JinkaPE;
extern const ModelRow CQN_VeskCutterSettings_JinkaXE;
extern const ModelRow CQN_VeskCutterSettings_JinkaXL;
extern const ModelRow CQN_VeskCutterSettings_JinkaYS;
extern const ModelRow CQN_VeskCutterSettings_Kasa;
extern const ModelRow CQN_VeskCutterSettings_KasaProSeriesIV;
extern const ModelRow CQN_VeskCutterSettings_KingCut;
// The next six rows form three pairs, CA, CB and CT, each with a second row whose name adds an H.
// They are separate objects: a value changed in one does not reach its partner unless the
// definitions share it.
extern const ModelRow CQN_VeskCutterSettings_KingCutCA;
extern const ModelRow CQN_VeskCutterSettings_KingCutCAH;
extern const ModelRow CQN_VeskCutterSettings_KingCutCB;
extern const ModelRow CQN_VeskCutterSettings_KingCutCBH;
extern const ModelRow CQN_VeskCutterSettings_KingCutCT;
extern const ModelRow CQN_VeskCutterSettings_KingCutCTH;
extern const ModelRow CQN_VeskCutterSettings_JanomeArtisticCut;
extern const ModelRow CQN_VeskCutterSettings_Katana;
// The brand table has YstromPemmick but no brand called Pemmick alone. A model name need not
// repeat the name of a brand.
extern const ModelRow CQN_VeskCutterSettings_PemmickAutoMark;
extern const ModelRow CQN_VeskCutterSettings_PemmickManual;

} // namespace rows

namespace rows {

// The KNK and Summa models.
extern const ModelRow CQN_VeskCutterSettings_Knk;
extern const ModelRow CQN_VeskCutterSettings_KnkGroovee;
extern const ModelRow CQN_VeskCutterSettings_KnkMaxx;
extern const ModelRow CQN_VeskCutterSettings_KnkMaxxAir;
extern const ModelRow CQN_VeskCutterSettings_KnkXl;
extern const ModelRow CQN_VeskCutterSettings_KnkZing;
extern const ModelRow CQN_VeskCutterSettings_KnkZingAir;
// KnkForce is also the name of a brand apart from Knk, so the rows of this group are not all tied
// to one brand name.
extern const ModelRow CQN_VeskCutterSettings_KnkForce;
extern const ModelRow CQN_VeskCutterSettings_Summa;
extern const ModelRow CQN_VeskCutterSettings_SummaHpgl;
extern const ModelRow CQN_VeskCutterSettings_SummaDmpl;
extern const ModelRow CQN_VeskCutterSettings_SummaD60;

} // namespace rows

namespace rows {

// Models of the brands L to R, the Roland models and the SkyCut family.
extern const ModelRow CQN_VeskCutterSettings_PCutCT;
// Continues the PCut rows declared with the brands A to C, where CB, CR, CS and CTO stand.
extern const ModelRow CQN_VeskCutterSettings_PCutCTN;
extern const ModelRow CQN_VeskCutterSettings_PlotterGenericDmpl;
extern const ModelRow CQN_VeskCutterSettings_RefineECO;
extern const ModelRow CQN_VeskCutterSettings_RefineEH;
extern const ModelRow CQN_VeskCutterSettings_RefineEU;
extern const ModelRow CQN_VeskCutterSettings_RefinePro;
extern const ModelRow CQN_VeskCutterSettings_Liyu;
extern const ModelRow CQN_VeskCutterSettings_LiyuDF;
extern const ModelRow CQN_VeskCutterSettings_LiyuHF;
extern const ModelRow CQN_VeskCutterSettings_LiyuHC;
extern const ModelRow CQN_VeskCutterSettings_LiyuHCAF;
extern const ModelRow CQN_VeskCutterSettings_LiyuSCA;
extern const ModelRow CQN_VeskCutterSettings_LiyuSCAM;
extern const ModelRow CQN_VeskCutterSettings_LiyuTCA;
extern const ModelRow CQN_VeskCutterSettings_LiyuTCAA;
extern const ModelRow CQN_VeskCutterSettings_LiyuHT;
extern const ModelRow CQN_VeskCutterSettings_LiyuSCE;
extern const ModelRow CQN_VeskCutterSettings_LiyuSCL;
extern const ModelRow CQN_VeskCutterSettings_LiyuTC;
extern const ModelRow CQN_VeskCutterSettings_Marsh;
extern const ModelRow CQN_VeskCutterSettings_MarshStencilExpress;
extern const ModelRow CQN_VeskCutterSettings_Quellmark;
extern const ModelRow CQN_VeskCutterSettings_Quellmark_Pellan;
extern const ModelRow CQN_VeskCutterSettings_MutohKona;
extern const ModelRow CQN_VeskCutterSettings_MutohSC;
extern const ModelRow CQN_VeskCutterSettings_MutohValueCut;
extern const ModelRow CQN_VeskCutterSettings_MyCut;
extern const ModelRow CQN_VeskCutterSettings_OmniSignPlusPro;
extern const ModelRow CQN_VeskCutterSettings_Pazzles;
extern const ModelRow CQN_VeskCutterSettings_PazzlesVue;
extern const ModelRow CQN_VeskCutterSettings_PazzlesMighty;
extern const ModelRow CQN_VeskCutterSettings_PixMax;
extern const ModelRow CQN_VeskCutterSettings_PixMax721;
extern const ModelRow CQN_VeskCutterSettings_Polaris;
extern const ModelRow CQN_VeskCutterSettings_PowerCut;
extern const ModelRow CQN_VeskCutterSettings_PowerCut440Bt;
extern const ModelRow CQN_VeskCutterSettings_PowerCut740Bt;
extern const ModelRow CQN_VeskCutterSettings_PowerCutNpc;
extern const ModelRow CQN_VeskCutterSettings_PowerCutDf;
extern const ModelRow CQN_VeskCutterSettings_Rabbit;
// The two HX rows differ in the last letter alone.
extern const ModelRow CQN_VeskCutterSettings_Rabbit_HX_G;
extern const ModelRow CQN_VeskCutterSettings_Rabbit_HX_N;
extern const ModelRow CQN_VeskCutterSettings_Ramtin;
extern const ModelRow CQN_VeskCutterSettings_Redsail;
extern const ModelRow CQN_VeskCutterSettings_Rheinstern;
extern const ModelRow CQN_VeskCutterSettings_RheinsternLB;
extern const ModelRow CQN_VeskCutterSettings_Roland;
extern const ModelRow CQN_VeskCutterSettings_RolandGR;
extern const ModelRow CQN_VeskCutterSettings_RolandGR2;
extern const ModelRow CQN_VeskCutterSettings_RolandGS;
extern const ModelRow CQN_VeskCutterSettings_RolandGX;
extern const ModelRow CQN_VeskCutterSettings_RolandGX24;
extern const ModelRow CQN_VeskCutterSettings_RolandSV;
extern const ModelRow CQN_VeskCutterSettings_SkyCut;
// CalibratedModel.h names the SkyCut family as one whose offsets are calibrated on the machine.
// Its constructor takes the row as an argument, so one class can serve many rows, and a change to
// its reset or its settings attributes can affect several models at once.
extern const ModelRow CQN_VeskCutterSettings_SkyCutA3;
extern const ModelRow CQN_VeskCutterSettings_SkyCutC;
extern const ModelRow CQN_VeskCutterSettings_SkyCutD;
extern const ModelRow CQN_VeskCutterSettings_SkyCutEV;
extern const ModelRow CQN_VeskCutterSettings_SkyCutF;
extern const ModelRow CQN_VeskCutterSettings_SkyCutJD;
extern const ModelRow CQN_VeskCutterSettings_SkyCutV;
extern const ModelRow CQN_VeskCutterSettings_SkyCutVH;
extern const ModelRow CQN_VeskCutterSettings_SkyCutArtisan;
extern const ModelRow CQN_VeskCutterSettings_SkyCutArtisanMuse;
extern const ModelRow CQN_VeskCutterSettings_SkyCutSiser;
extern const ModelRow CQN_VeskCutterSettings_SkyCutSiserMachine;
// Also named in CalibratedModel.h as a calibrated model, although its name does not show the link
// with SkyCut. Include it when changing the calibration code.
extern const ModelRow CQN_VeskCutterSettings_MoMo;

} // namespace rows

namespace rows {

// Models of the brands S.
extern const ModelRow CQN_VeskCutterSettings_Silhouette;
// Cameo5 and Portrait4 are declared with the later additions at the top. The brand table also has
// SilhouetteCameo and SilhouettePortrait without a number, for which no model row of the same name
// is declared here.
extern const ModelRow CQN_VeskCutterSettings_SilhouetteCameo3;
extern const ModelRow CQN_VeskCutterSettings_SilhouetteCameo4;
extern const ModelRow CQN_VeskCutterSettings_SilhouetteCurio;
extern const ModelRow CQN_VeskCutterSettings_SilhouettePortrait2;
extern const ModelRow CQN_VeskCutterSettings_SilhouettePortrait3;
// SecaboTI is declared earlier, with the Saga family, because brands of several ranges build those
// rows.
extern const ModelRow CQN_VeskCutterSettings_Secabo;
extern const ModelRow CQN_VeskCutterSettings_SecaboCIII;
extern const ModelRow CQN_VeskCutterSettings_SecaboCIV;
extern const ModelRow CQN_VeskCutterSettings_SecaboCV;
extern const ModelRow CQN_VeskCutterSettings_SecaboS;
extern const ModelRow CQN_VeskCutterSettings_SecaboSII;
extern const ModelRow CQN_VeskCutterSettings_SignKey;
extern const ModelRow CQN_VeskCutterSettings_SignKeySK;
extern const ModelRow CQN_VeskCutterSettings_SignKeySKA;
extern const ModelRow CQN_VeskCutterSettings_SignMaxSm;
extern const ModelRow CQN_VeskCutterSettings_SilverBullet;
extern const ModelRow CQN_VeskCutterSettings_SilverBulletPlatinumPro;
extern const ModelRow CQN_VeskCutterSettings_Ssk;

} // namespace rows

namespace rows {

// Models of the brands T to X.
extern const ModelRow CQN_VeskCutterSettings_KaspelDmpl;
// Orvic, Orvic2 and the HPGL row of Kaspel are declared earlier, next to the brands A to C, for
// the Bascocut brand.
extern const ModelRow CQN_VeskCutterSettings_KaspelSenko;
extern const ModelRow CQN_VeskCutterSettings_KaspelWembo2;
extern const ModelRow CQN_VeskCutterSettings_KaspelTrovik;
extern const ModelRow CQN_VeskCutterSettings_UKCutter;
extern const ModelRow CQN_VeskCutterSettings_UKCutterSmurf;
extern const ModelRow CQN_VeskCutterSettings_UKCutterEH;
extern const ModelRow CQN_VeskCutterSettings_VicSign;
extern const ModelRow CQN_VeskCutterSettings_VicSignHL;
extern const ModelRow CQN_VeskCutterSettings_VicSignHP;
// HS and HW each have a plain row and two more ending in F and Q.
extern const ModelRow CQN_VeskCutterSettings_VicSignHS;
extern const ModelRow CQN_VeskCutterSettings_VicSignHSF;
extern const ModelRow CQN_VeskCutterSettings_VicSignHSQ;
extern const ModelRow CQN_VeskCutterSettings_VicSignHW;
extern const ModelRow CQN_VeskCutterSettings_VicSignHWF;
extern const ModelRow CQN_VeskCutterSettings_VicSignHWQ;
extern const ModelRow CQN_VeskCutterSettings_Brondel;
extern const ModelRow CQN_VeskCutterSettings_BrondelDastrel;
extern const ModelRow CQN_VeskCutterSettings_BrondelTresswick;
extern const ModelRow CQN_VeskCutterSettings_BrondelTresswick2;
extern const ModelRow CQN_VeskCutterSettings_BrondelTresswick3;
// Not one of the three Harnel rows, whose names also contain Vorlan but end in 100, 200 or 300.
extern const ModelRow CQN_VeskCutterSettings_BrondelVorlan;
extern const ModelRow CQN_VeskCutterSettings_BrondelDruvan;
// Upper case throughout the ending, as in BrondelKIRNO; the names around them use mixed case.
extern const ModelRow CQN_VeskCutterSettings_BrondelTAMSK;
extern const ModelRow CQN_VeskCutterSettings_BrondelTAMSK2;
extern const ModelRow CQN_VeskCutterSettings_BrondelHalvori;
extern const ModelRow CQN_VeskCutterSettings_BrondelKIRNO;
extern const ModelRow CQN_VeskCutterSettings_BrondelOskarn;
extern const ModelRow CQN_VeskCutterSettings_BrondelVossel2;
extern const ModelRow CQN_VeskCutterSettings_BrondelVossel3;
extern const ModelRow CQN_VeskCutterSettings_BrondelMorvey;
extern const ModelRow CQN_VeskCutterSettings_BrondelGlimtor;
extern const ModelRow CQN_VeskCutterSettings_Vevor;
extern const ModelRow CQN_VeskCutterSettings_VevorSk;
extern const ModelRow CQN_VeskCutterSettings_VevorTT;
extern const ModelRow CQN_VeskCutterSettings_VinylExpress;
extern const ModelRow CQN_VeskCutterSettings_VinylExpressGRC;
extern const ModelRow CQN_VeskCutterSettings_VinylExpressLynx;
extern const ModelRow CQN_VeskCutterSettings_VinylExpressR;
extern const ModelRow CQN_VeskCutterSettings_VinylExpressQ;
extern const ModelRow CQN_VeskCutterSettings_VinylExpressQE;
// Brands and models do not pair one to one: the brand table also lists Workhorse, YingHe and Yow,
// and no row with those names is declared here.
extern const ModelRow CQN_VeskCutterSettings_Xyron;

} // namespace rows
