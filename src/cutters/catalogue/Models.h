#pragma once
/// The model rows of the catalogue that brands of other files build. Each row
/// is named after the model class it describes.

#include "cutters/CatalogueRows.h"

namespace rows {

// Models of the later additions.
extern const ModelRow CQN_VeskCutterSettings_JiaChen;
extern const ModelRow CQN_VeskCutterSettings_Vimmer;
extern const ModelRow CQN_VeskCutterSettings_Vimmerorbel;
extern const ModelRow CQN_VeskCutterSettings_Mimaki;
extern const ModelRow CQN_VeskCutterSettings_SilhouetteCameo5;
extern const ModelRow CQN_VeskCutterSettings_SilhouettePortrait4;
extern const ModelRow CQN_VeskCutterSettings_KaspelCraft;
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan100;
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan200;
extern const ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan300;
extern const ModelRow CQN_VeskCutterSettings_VevorSmart;

} // namespace rows

namespace rows {

// Models of the brands A to C.
extern const ModelRow CQN_VeskCutterSettings_AmCoZaHpgl;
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
extern const ModelRow CQN_VeskCutterSettings_Craftwell;
extern const ModelRow CQN_VeskCutterSettings_Gazelle;

// Families of the brands L to R that brands A to C build too.
extern const ModelRow CQN_VeskCutterSettings_PCut;
extern const ModelRow CQN_VeskCutterSettings_PCutCB;
extern const ModelRow CQN_VeskCutterSettings_PCutCR;
extern const ModelRow CQN_VeskCutterSettings_PCutCS;
extern const ModelRow CQN_VeskCutterSettings_PCutCTO;
extern const ModelRow CQN_VeskCutterSettings_PlotterGenericHpgl;
extern const ModelRow CQN_VeskCutterSettings_Refine;
extern const ModelRow CQN_VeskCutterSettings_RefineMH;

// Kaspel models that the Bascocut brand builds.
extern const ModelRow CQN_VeskCutterSettings_KaspelHpgl;
extern const ModelRow CQN_VeskCutterSettings_KaspelOrvic;
extern const ModelRow CQN_VeskCutterSettings_KaspelOrvic2;

/// The two family bases of the model tree.
extern const ModelRow CQN_VeskCutterSettingsBase;
extern const ModelRow CQN_VeskCutterSettings_Hpgl;

} // namespace rows
