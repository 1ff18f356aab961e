#pragma once
/// The brand rows of the catalogue, each named after its brand class. Every
/// row listed here is also in AllBrandRows (Catalogue.cpp).

#include "cutters/CatalogueRows.h"

namespace rows {

extern const BrandRow CQN_VeskCutter_2Stamp;
extern const BrandRow CQN_VeskCutter_AmCoZa;
extern const BrandRow CQN_VeskCutter_AnaGraph;
extern const BrandRow CQN_VeskCutter_Apd;
extern const BrandRow CQN_VeskCutter_ArtSign;
extern const BrandRow CQN_VeskCutter_Asc365;
extern const BrandRow CQN_VeskCutter_Bascocut;
extern const BrandRow CQN_VeskCutter_Bdf;
extern const BrandRow CQN_VeskCutter_BlackCat;
extern const BrandRow CQN_VeskCutter_Blacksail;
extern const BrandRow CQN_VeskCutter_BossKut;
extern const BrandRow CQN_VeskCutter_Bridge;
extern const BrandRow CQN_VeskCutter_Calortrans;
extern const BrandRow CQN_VeskCutter_Copam;
extern const BrandRow CQN_VeskCutter_Cotek;
extern const BrandRow CQN_VeskCutter_Craftwell;
extern const BrandRow CQN_VeskCutter_CutOk;
extern const BrandRow CQN_VeskCutter_Cuyi;
extern const BrandRow CQN_VeskCutter_Arthur;
extern const BrandRow CQN_VeskCutter_CrocCut;
extern const BrandRow CQN_VeskCutter_Dgi;
extern const BrandRow CQN_VeskCutter_Dika;
extern const BrandRow CQN_VeskCutter_Dragon;
extern const BrandRow CQN_VeskCutter_EastSign;
extern const BrandRow CQN_VeskCutter_Parvel;
extern const BrandRow CQN_VeskCutter_FlyCut;
extern const BrandRow CQN_VeskCutter_Ystrom;
extern const BrandRow CQN_VeskCutter_YstromPemmick;
extern const BrandRow CQN_VeskCutter_Galaxy;
extern const BrandRow CQN_VeskCutter_Dorsk;
extern const BrandRow CQN_VeskCutter_DorskOrbel;
extern const BrandRow CQN_VeskCutter_DorskDovrinII;
extern const BrandRow CQN_VeskCutter_DorskDovrinIICr;
extern const BrandRow CQN_VeskCutter_Gerber;
extern const BrandRow CQN_VeskCutter_GerCutter;
extern const BrandRow CQN_VeskCutter_Goldcut;
extern const BrandRow CQN_VeskCutter_Graphtec;
extern const BrandRow CQN_VeskCutter_Helo;
extern const BrandRow CQN_VeskCutter_HighLight;
extern const BrandRow CQN_VeskCutter_Glenvar;
extern const BrandRow CQN_VeskCutter_HoustonInstrument;
extern const BrandRow CQN_VeskCutter_Ioline;
extern const BrandRow CQN_VeskCutter_Janome;
extern const BrandRow CQN_VeskCutter_Jinka;
extern const BrandRow CQN_VeskCutter_Kasa;
extern const BrandRow CQN_VeskCutter_Katana;
extern const BrandRow CQN_VeskCutter_KingCut;
extern const BrandRow CQN_VeskCutter_Knk;
extern const BrandRow CQN_VeskCutter_KnkForce;
extern const BrandRow CQN_VeskCutter_Liyu;
extern const BrandRow CQN_VeskCutter_Marsh;
extern const BrandRow CQN_VeskCutter_Quellmark;
extern const BrandRow CQN_VeskCutter_MoMo;
extern const BrandRow CQN_VeskCutter_Moritzu;
extern const BrandRow CQN_VeskCutter_Muse;
extern const BrandRow CQN_VeskCutter_Mutoh;
extern const BrandRow CQN_VeskCutter_MyCut;
extern const BrandRow CQN_VeskCutter_MyDigiDi;
extern const BrandRow CQN_VeskCutter_OmniSignPlus;
extern const BrandRow CQN_VeskCutter_Pazzles;
extern const BrandRow CQN_VeskCutter_PazzlesVue;
extern const BrandRow CQN_VeskCutter_PazzlesMighty;
extern const BrandRow CQN_VeskCutter_PCut;
extern const BrandRow CQN_VeskCutter_PixMax;
extern const BrandRow CQN_VeskCutter_PlotterGeneric;
extern const BrandRow CQN_VeskCutter_Polaris;
extern const BrandRow CQN_VeskCutter_PowerCut;
extern const BrandRow CQN_VeskCutter_Rabbit;
extern const BrandRow CQN_VeskCutter_Ramtin;
extern const BrandRow CQN_VeskCutter_Redsail;
extern const BrandRow CQN_VeskCutter_Refine;
extern const BrandRow CQN_VeskCutter_Rheinstern;
extern const BrandRow CQN_VeskCutter_Rohs;
extern const BrandRow CQN_VeskCutter_Roland;

} // namespace rows
