// The search orders of the brand families, one row per holder class.
#include "transports/VeskUsb_Brand.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// Packs connection kinds into a bit set where kind n is bit n, so K({4}) is 0x10 and sets can be
// joined with |, as K0 | K1 gives 0x03. It is constexpr so that the tables below can be built from
// it at compile time.
constexpr KindSet K(std::initializer_list<int> kinds)
{
    KindSet set = 0;
    // OR-ing with 1u promotes the result to at least unsigned int, hence the cast back. A kind
    // number has to stay below the width of KindSet, as the cast drops higher bits without a
    // diagnostic.
    for (const int kind : kinds)
        set = static_cast<KindSet>(set | (1u << kind));
    return set;
}

// Packs model numbers the same way as K packs kinds: M({10, 11}) is 0x400 | 0x800 = 0xC00. The
// numbers count within one brand family, so model 7 in one table has nothing to do with model 7 in
// another.
constexpr ModelSet M(std::initializer_list<int> models)
{
    ModelSet set = 0;
    // Shifting ModelSet{1} instead of a plain 1 does the shift in the set's own type. In the
    // constexpr tables a negative or too large model number then fails to compile instead of
    // giving a wrong set.
    for (const int model : models)
        set |= ModelSet{1} << model;
    return set;
}

// Covers a run of models with both ends included: Models(10, 13) sets bits 10 to 13, which is
// 0x3C00. If last is below first, the loop does not run and the set is empty.
constexpr ModelSet Models(int first, int last)
{
    ModelSet set = 0;
    for (int model = first; model <= last; ++model)
        set |= ModelSet{1} << model;
    return set;
}

// One name for each kind that the tables mention. The tables pair them with a transport: 2 with
// Bluetooth, 5 with the local network, 6 with AirPrint, 7 with plain TCP, 8 with Bluetooth LE and
// 10 with the Saga server. Kinds 3 and 9 have no name here but still fall inside the 0x0FFF mask
// of kNotSerialOrPrinter.
constexpr KindSet K0 = K({0}), K1 = K({1}), K2 = K({2}), K4 = K({4}), K5 = K({5}), K6 = K({6}), K7 = K({7}),
                  K8 = K({8}), K10 = K({10});

// Base of the step builders below; whatever it does not set keeps the defaults of FinderStep, and
// On and For add the limits afterwards. A USB step given a vendor but no product would reach
// AllFinderUsbIds with product 0, which there stands for the whole vendor.
constexpr FinderStep Op(FinderOp op, std::uint16_t vendor = 0, std::uint16_t product = 0)
{
    FinderStep step;
    step.op = op;
    // One field with two uses: a USB vendor id for the USB operations, but a port number for
    // DefaultTcp. Code that collects vendor ids must therefore look at the operation first.
    step.vendorOrPort = vendor;
    step.productId = product;
    return step;
}
// Without arguments this names the same pair as FTDI() does, so a table with COM() followed by
// FTDI() goes for one adapter in two ways, first as a serial port and then through the FTDI
// operation.
constexpr FinderStep COM(std::uint16_t vendor = 0x0403, std::uint16_t product = 0x6001)
{
    return Op(FinderOp::Com, vendor, product);
}
constexpr FinderStep FTDI(std::uint16_t vendor = 0x0403, std::uint16_t product = 0x6001)
{
    return Op(FinderOp::Ftdi, vendor, product);
}
// Unlike COM and FTDI, this and WINUSB have no default pair, so each use has to name its device.
constexpr FinderStep PRN(std::uint16_t vendor, std::uint16_t product)
{
    return Op(FinderOp::Printer, vendor, product);
}
constexpr FinderStep WINUSB(std::uint16_t vendor, std::uint16_t product)
{
    return Op(FinderOp::WinUsb, vendor, product);
}
// Vendor and product stay 0, since the device is looked for by name. The name is kept for the life
// of the table, so pass a string literal.
constexpr FinderStep BT(const char* name)
{
    FinderStep step = Op(FinderOp::Bluetooth);
    step.text = name;
    return step;
}
constexpr FinderStep BLE(const char* name)
{
    FinderStep step = Op(FinderOp::BluetoothLE);
    step.text = name;
    return step;
}
// Puts a whole list of USB pairs into one step, where each pair can carry its own model set.
// Logging is off and there is no failure line unless the table asks for them.
constexpr FinderStep PROBE(std::span<const FinderPair> pairs, bool log = false,
                           const char* failureLine = nullptr)
{
    FinderStep step = Op(FinderOp::Probe);
    // The step refers to the caller's array and does not own it, so the array needs static
    // storage, as the kProbe tables have.
    step.pairs = pairs;
    step.log = log;
    step.failureLine = failureLine;
    return step;
}
// Carries no limit of its own; the tables wrap it as On(K5, LN), so the network is searched just
// for connection kind 5.
constexpr FinderStep LN = Op(FinderOp::LocalNetwork);
constexpr FinderStep AP = Op(FinderOp::AirPrint);
constexpr FinderStep CDC = Op(FinderOp::Cdc, 0x04D8, 0x000A);
// Built in a lambda because Op has no parameter for the failure line, and a constexpr object must
// be complete when it is initialised.
constexpr FinderStep CDC2 = [] {
    FinderStep step = Op(FinderOp::Cdc2, 0x04D8, 0x000A);
    step.failureLine = "No cdc devices found";
    return step;
}();
// A table that uses this step goes with a row whose last flag, the WCH search, is true: BlackCat,
// PazzlesMighty and SilverBullet. Keep the two together when adding another.
constexpr FinderStep WCH = Op(FinderOp::Wch, 0x1A86, 0x5523);

/// A step taken only for these connection kinds.
constexpr FinderStep On(KindSet kinds, FinderStep step)
{
    // Replaces the kinds and leaves the models alone, so On around a For step keeps the model
    // limit.
    step.kinds = kinds;
    return step;
}
/// A step taken only for these models (and, when given, kinds).
constexpr FinderStep For(ModelSet models, FinderStep step, KindSet kinds = 0)
{
    // Both sets are overwritten, even when kinds is left at 0. For(models, On(K0, step)) would
    // thus lose the K0 limit; hand the kinds to For as its third argument, as the tables do.
    step.models = models;
    step.kinds = kinds;
    return step;
}

// --- printer-class probes ------------------------------------------------------

constexpr FinderPair kProbeA[] = {{0x0483, 0x5750, M({10, 11})},
                                  {0x0F0B, 0x002F, M({14})},
                                  {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},
                                  {0x0483, 0x5750},
                                  {0x043D, 0x01A4},
                                  {0x1A86, 0x7523}};
// The pairs of kProbeA with 0x03EB:0x6124 put in front. 0x0483:0x5750 is there twice on purpose of
// order: models 10 and 11 get it ahead of 0x7447:0x5419, while the later entry without a model set
// serves the rest.
constexpr FinderPair kProbeB[] = {{0x03EB, 0x6124},          {0x0483, 0x5750, M({10, 11})},
                                  {0x0F0B, 0x002F, M({14})}, {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},          {0x0483, 0x5750},
                                  {0x043D, 0x01A4},          {0x1A86, 0x7523}};
// 0x1A86:0x7523 leads here instead of closing the list, and 0x0483:0x5750 has no general entry, so
// it counts for models 10 and 11 alone.
constexpr FinderPair kProbeC[] = {{0x1A86, 0x7523},          {0x0483, 0x5750, M({10, 11})},
                                  {0x0F0B, 0x002F, M({14})}, {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},          {0x043D, 0x01A4}};
// Adds 0x0483:0x5740 for model 7. A model outside 7, 10, 11 and 14 is left with the last two
// pairs, which have no model set.
constexpr FinderPair kProbeD[] = {
    {0x0483, 0x5750, M({10, 11})}, {0x0483, 0x5740, M({7})}, {0x0F0B, 0x002F, M({14})},
    {0x0F0B, 0x0030, M({14})},     {0x7447, 0x5419},         {0x043D, 0x01A4}};
// The two 0x0F0B pairs are for model 14, so other models are left with three candidates.
constexpr FinderPair kProbeE[] = {{0x0483, 0x5448},
                                  {0x0F0B, 0x002F, M({14})},
                                  {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},
                                  {0x043D, 0x01A4}};
// For model 2 the pair 0x0483:0x5750 comes before 0x7447:0x5419; for other models the order is the
// reverse, through the second entry.
constexpr FinderPair kProbeF[] = {
    {0x0483, 0x5750, M({2})}, {0x7447, 0x5419}, {0x0483, 0x5750}, {0x043D, 0x01A4}, {0x1A86, 0x7523}};
constexpr FinderPair kProbeG[] = {{0x5447, 0x2009}, {0x7447, 0x5419}, {0x043D, 0x01A4}};
// Same as kProbeD without the entry for model 7.
constexpr FinderPair kProbeH[] = {{0x0483, 0x5750, M({10, 11})},
                                  {0x0F0B, 0x002F, M({14})},
                                  {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},
                                  {0x043D, 0x01A4}};
// No pair has a model set, so unlike in the lists above the two 0x0F0B products are open to any
// model.
constexpr FinderPair kProbeJ[] = {{0x1A86, 0x7523}, {0x0483, 0x5750}, {0x0F0B, 0x002F},
                                  {0x0F0B, 0x0030}, {0x7447, 0x5419}, {0x043D, 0x01A4}};
constexpr FinderPair kProbeM[] = {{0x0483, 0x5448}, {0x0483, 0x5740}, {0x0483, 0x5750}};
constexpr FinderPair kProbeX[] = {{0x7447, 0x5419}};
// The pairs of kProbeB with 0x0483:0x5740 added before 0x043D:0x01A4.
constexpr FinderPair kProbeP[] = {{0x03EB, 0x6124},          {0x0483, 0x5750, M({10, 11})},
                                  {0x0F0B, 0x002F, M({14})}, {0x0F0B, 0x0030, M({14})},
                                  {0x7447, 0x5419},          {0x0483, 0x5750},
                                  {0x0483, 0x5740},          {0x043D, 0x01A4},
                                  {0x1A86, 0x7523}};
// Equal to kProbeK but kept apart: this one serves kPowerCut and the other kSkyCut, so a pair
// added to one does not reach the other brand.
constexpr FinderPair kProbeW[] = {{0x0483, 0x5750}};
// The entry with product 0x0000 has an effect beyond the search: AllFinderUsbIds reads product 0
// as the whole vendor, so the other 0x0B75 products fold into that one entry.
constexpr FinderPair kProbeR[] = {{0x0B75, 0x017D}, {0x0B75, 0x015E}, {0x0B75, 0x015F}, {0x0B75, 0x0160},
                                  {0x0B75, 0x0172}, {0x0B75, 0x0173}, {0x0B75, 0x0174}, {0x0B75, 0x0302},
                                  {0x0B75, 0x0319}, {0x0B75, 0x0405}, {0x0B75, 0x08A7}, {0x0B75, 0x02BF},
                                  {0x0B75, 0x0000}, {0x1A86, 0x7584}, {0x067B, 0x2305}};
constexpr FinderPair kProbeS[] = {{0x0483, 0x5750}, {0x0483, 0x5740}, {0x1A86, 0x7523}};
constexpr FinderPair kProbeK[] = {{0x0483, 0x5750}};
// Same as kProbeD except that 0x0483:0x5750 is given to models 10 to 13 instead of just 10 and 11.
// A change to the shared pairs belongs in both lists.
constexpr FinderPair kProbeU[] = {
    {0x0483, 0x5750, Models(10, 13)}, {0x0483, 0x5740, M({7})}, {0x0F0B, 0x002F, M({14})},
    {0x0F0B, 0x0030, M({14})},        {0x7447, 0x5419},         {0x043D, 0x01A4}};
constexpr FinderPair kProbeV[] = {{0x0B4D, 0x1112}, {0x0B4D, 0x1111}, {0x0B4D, 0x1113}, {0x0B4D, 0x111E},
                                  {0x0B4D, 0x1128}, {0x067B, 0x2305}, {0x03F0, 0x3817}};
constexpr FinderPair kProbeY[] = {{0x0483, 0x5710, Models(1, 3)}, {0x7447, 0x5419}};
constexpr FinderPair kProbeZ[] = {{0x045B, 0x5310}, {0x0483, 0x5750}};
constexpr FinderPair kProbeT[] = {{0x4348, 0x5584}};
// The same two products that kMimaki first tries through WinUSB.
constexpr FinderPair kProbeQ[] = {{0x0A50, 0x0101}, {0x0A50, 0x0001}};
// Its first pair is also the one that kAmCoZaSpooler looks for, so the two have to be changed
// together.
constexpr FinderPair kAmCoZaPrinter[] = {{0x0483, 0x5448}, {0x0483, 0x5750}};
constexpr FinderPair kBrondelHarnel[] = {{0x0483, 0x5710}};

// The ids of each model come first, followed by four entries without a model set as a fallback.
// Many models have two products that differ in the top bit, such as 0x8014 and 0x0014 for model
// 10. One product can serve several models, as 0x8011 does for 2 and 4, so the id alone does not
// tell the model. Models 16 and 25 have no entry of their own and are left with the fallback.
constexpr FinderPair kDorsk[] = {{0x0F0B, 0x801A, M({0})},
                                 {0x0F0B, 0x800A, M({1})},
                                 {0x0F0B, 0x0032, M({1})},
                                 {0x0F0B, 0x8011, M({2, 4})},
                                 {0x0F0B, 0x0011, M({2, 4})},
                                 {0x0F0B, 0x0031, M({2})},
                                 {0x0F0B, 0x8013, M({3, 5})},
                                 {0x0F0B, 0x0013, M({3, 5})},
                                 {0x0F0B, 0x801B, M({6})},
                                 {0x0F0B, 0x001B, M({6})},
                                 {0x0F0B, 0x801C, M({7, 9})},
                                 {0x0F0B, 0x001C, M({7, 9})},
                                 {0x0F0B, 0x801E, M({7, 9})},
                                 {0x0F0B, 0x001E, M({7, 9})},
                                 {0x0F0B, 0x801D, M({8})},
                                 {0x0F0B, 0x001D, M({8})},
                                 {0x0F0B, 0x8014, M({10})},
                                 {0x0F0B, 0x0014, M({10})},
                                 {0x0F0B, 0x8002, M({11})},
                                 {0x0F0B, 0x0002, M({11})},
                                 {0x0F0B, 0x8007, M({12})},
                                 {0x0F0B, 0x0007, M({12})},
                                 {0x0F0B, 0x800B, M({13})},
                                 {0x0F0B, 0x000B, M({13})},
                                 {0x0F0B, 0x801F, M({14})},
                                 {0x0F0B, 0x000B, M({14})},
                                 {0x0F0B, 0x8020, M({15})},
                                 {0x0F0B, 0x000B, M({15})},
                                 {0x0F0B, 0x800C, M({17})},
                                 {0x0F0B, 0x000C, M({17})},
                                 {0x04B8, 0x0007, M({17})},
                                 {0x0F0B, 0x8015, M({18})},
                                 {0x0F0B, 0x0015, M({18})},
                                 {0x04B8, 0x0007, M({18})},
                                 {0x0F0B, 0x8022, M({19})},
                                 {0x0F0B, 0x0022, M({19})},
                                 {0x0F0B, 0x8021, M({20})},
                                 {0x0F0B, 0x0021, M({20})},
                                 {0x0F0B, 0x8025, M({21})},
                                 {0x0F0B, 0x0025, M({21})},
                                 {0x0F0B, 0x8028, M({22})},
                                 {0x0F0B, 0x0028, M({22})},
                                 {0x0F0B, 0x800E, M({23, 26})},
                                 {0x0F0B, 0x000E, M({23, 26})},
                                 {0x0F0B, 0x8009, M({24})},
                                 {0x0F0B, 0x0009, M({24})},
                                 {0x0F0B, 0x8023, M({27})},
                                 {0x0F0B, 0x0023, M({27})},
                                 {0x0F0B, 0x8003, M({28})},
                                 {0x0F0B, 0x0003, M({28})},
                                 {0x0F0B, 0x8004, M({29})},
                                 {0x0F0B, 0x0004, M({29})},
                                 {0x0F0B, 0x8003},
                                 {0x0F0B, 0x0003},
                                 {0x0F0B, 0x0000},
                                 {0x0F0B, 0x0031}};
// Neither pair shows up in the result of AllFinderUsbIds, because the product 0x0000 in kDorsk
// already stands for all of vendor 0x0F0B.
constexpr FinderPair kDorskOrbel[] = {{0x0F0B, 0x8019}, {0x0F0B, 0x8101}};

// Works in two passes. The entries with a model set put the chosen model's own ids first; the
// entries after them, without one, accept other products too. Model 3, for example, has 0x1110
// near the top, while another model reaches the same id through the plain entry further down. A
// new product usually needs thought about both halves.
constexpr FinderPair kGraphtec[] = {{0x0B4D, 0x110A, M({0, 1})},
                                    {0x0B4D, 0x111A, M({2})},
                                    {0x0B4D, 0x1110, M({3})},
                                    {0x0B4D, 0x1115, M({4})},
                                    {0x0B4D, 0x1114, M({4})},
                                    {0x0B4D, 0x1122, M({5})},
                                    {0x0B4D, 0x1130, M({5})},
                                    {0x0B4D, 0x1135, M({6})},
                                    {0x0B4D, 0x1143, M({7})},
                                    {0x0B4D, 0x1133, M({8})},
                                    {0x0B4D, 0x1119, M({9})},
                                    {0x0B4D, 0x1126, M({9})},
                                    {0x0B4D, 0x1101, M({9})},
                                    {0x0B4D, 0x110F, M({9})},
                                    {0x0B4D, 0x0000},
                                    {0x0B4D, 0x110A},
                                    {0x0B4D, 0x111A},
                                    {0x0B4D, 0x1110},
                                    {0x0B4D, 0x110D},
                                    {0x0B4D, 0x1114},
                                    {0x0B4D, 0x1133},
                                    {0x0B4D, 0x1126},
                                    {0x0B4D, 0x1122},
                                    {0x0B4D, 0x1115},
                                    {0x0B4D, 0x1130},
                                    {0x0B4D, 0x1143},
                                    {0x0B4D, 0x1119},
                                    {0x0B4D, 0x1101},
                                    {0x0B4D, 0x1112},
                                    {0x0B4D, 0x1113},
                                    {0x0F0B, 0x8013},
                                    {0x0B4D, 0x1118},
                                    {0x0B4D, 0x110F},
                                    {0x0B4D, 0x1109},
                                    {0x076B, 0x2305},
                                    {0x0B4D, 0x111C},
                                    {0x0B4D, 0x111D},
                                    {0x0B4D, 0x1121}};

// 0x111C and 0x111D are listed for model 0 and again for any model, but 0x1121, 0x112B and 0x1123
// have no general entry and so count just for their own model. The two products of model 1 also
// carry a fourth value, 1 or 2, which tells them apart.
constexpr FinderPair kSilhouette[] = {{0x0B4D, 0x111C, M({0})},
                                      {0x0B4D, 0x111D, M({0})},
                                      {0x0B4D, 0x1121, M({1}), 1},
                                      {0x0B4D, 0x112B, M({1}), 2},
                                      {0x0B4D, 0x1123, M({2})},
                                      {0x0B4D, 0x111C},
                                      {0x0B4D, 0x111D},
                                      {0x0B4D, 0x110A},
                                      {0x0B4D, 0x111A},
                                      {0x0B4D, 0x1118}};
constexpr FinderPair kCameo3[] = {{0x0B4D, 0x112F}};
constexpr FinderPair kCameo4[] = {{0x0B4D, 0x1137}, {0x0B4D, 0x1138}, {0x0B4D, 0x1139}};
// The last pair has another vendor than the rest. The 0x0B4D pairs are covered by the vendor-wide
// entry from kGraphtec, but 0x3844:0x0001 needs its own place in the udev rules and gets it from
// here.
constexpr FinderPair kCameo5[] = {
    {0x0B4D, 0x1140}, {0x0B4D, 0x1141}, {0x0B4D, 0x1142}, {0x0B4D, 0x1146}, {0x3844, 0x0001}};
// Shares 0x112F with kCameo3, so a device with this id matches under either brand row; the row
// that the user's choice leads to decides.
constexpr FinderPair kCurio[] = {{0x0B4D, 0x112C}, {0x0B4D, 0x112F}, {0x0B4D, 0x113D}};
constexpr FinderPair kPortrait2[] = {{0x0B4D, 0x1132}};
constexpr FinderPair kPortrait3[] = {{0x0B4D, 0x113A}};
constexpr FinderPair kPortrait4[] = {{0x0B4D, 0x113F}};

// --- search orders ---------------------------------------------------------------

constexpr KindSet kNotSerialOrPrinter = static_cast<KindSet>(0x0FFF & ~(K1 | K4));
// Named because kAmCoZa uses it in three places, at a different position each time.
constexpr FinderStep kAmCoZaSpooler = [] {
    FinderStep step = Op(FinderOp::Spooler, 0x0483, 0x5448);
    return step;
}();

// The same three steps come in three orders, picked by kind: serial port first for kind 1, spooler
// first for kind 4, printer probe first for the others. The kind sets do not overlap, so a search
// runs through one order. kNotSerialOrPrinter works out as 0x0FFF without 0x12, which is 0x0FED
// and still holds kind 5, so the local network comes after all the USB steps here.
constexpr FinderStep kAmCoZa[] = {
    On(K1, COM()),
    On(K1, PROBE(kAmCoZaPrinter, true)),
    On(K1, kAmCoZaSpooler),
    On(K4, kAmCoZaSpooler),
    On(K4, PROBE(kAmCoZaPrinter, true)),
    On(K4, COM()),
    On(kNotSerialOrPrinter, PROBE(kAmCoZaPrinter, true)),
    On(kNotSerialOrPrinter, kAmCoZaSpooler),
    On(kNotSerialOrPrinter, COM()),
    CDC,
    FTDI(),
    On(K5, LN),
};
// The USB steps have no kind limit, so they are taken for a network connection too, ahead of the
// network step. Tables that begin with On(K5, LN) turn this round.
constexpr FinderStep kAnaGraph[] = {COM(), PROBE(kProbeA), CDC, FTDI(), On(K5, LN)};
// The probe is for kind 4 alone; with any other kind the search begins at the serial port.
constexpr FinderStep kApd[] = {On(K4, PROBE(kProbeB)), COM(), CDC2, FTDI(), On(K5, LN)};
// Kind 1 gets the serial step without the FTDI one, which belongs to kind 0. A kind not named
// here, such as 2, has no step at all and goes straight to the row's failure.
constexpr FinderStep kArtSign[] = {On(K0, COM()), On(K0, FTDI()), On(K1, COM()), On(K5, LN)};
// For kind 0 the printer probe comes before the serial port, and the CDC step is the last resort.
constexpr FinderStep kAsc365[] = {On(K0, PROBE(kProbeC)), On(K0, COM()), On(K0, FTDI()), On(K0, CDC),
                                  On(K1, COM()),          On(K5, LN)};
constexpr FinderStep kBlackCat[] = {On(K0, COM()), On(K0, FTDI()), On(K0, WCH),
                                    On(K2, BT("serial over bluetooth")), On(K5, LN)};
constexpr FinderStep kBridge[] = {On(K0, PROBE(kProbeD)), On(K0, COM()), On(K0, FTDI()), On(K0, COM()),
                                  On(K0, FTDI()),         On(K1, COM()), On(K5, LN)};
// On a serial connection model 7 gets 0x0483:0x5740 before the default pair. The specific step has
// to stand before On(K1, COM()), or the general one would have its turn first.
constexpr FinderStep kCalortrans[] = {On(K0, COM()),  On(K0, COM()),
                                      On(K0, FTDI()), For(M({7}), COM(0x0483, 0x5740), K1),
                                      On(K1, COM()),  On(K5, LN)};
constexpr FinderStep kCopam[] = {On(K0, COM()), On(K0, COM()), On(K0, FTDI()), On(K1, COM()), On(K5, LN)};
// The two USB steps carry no kind limit, so they also follow the network step when kind is 5.
constexpr FinderStep kCrocCut[] = {On(K5, LN), COM(0x4348, 0x5537), PRN(0x0483, 0x5750)};
constexpr FinderStep kCutOk[] = {On(K5, LN), PROBE(kProbeT)};
constexpr FinderStep kDgi[] = {On(K0 | K1, COM()), On(K5, LN)};
// Goes with a row that opens the remembered port as UsbPortOpen::Cp210, the same driver family as
// this step.
constexpr FinderStep kEcraft[] = {On(K0, Op(FinderOp::Cp210, 0x10C4, 0xEA60)), On(K5, LN)};
constexpr FinderStep kParvel[] = {COM(), PROBE(kProbeE), CDC, FTDI(), On(K5, LN)};
// Model 2 is treated apart twice: it has kProbeT before the serial port, and its own leading entry
// in kProbeF.
constexpr FinderStep kFlyCut[] = {
    For(M({2}), PROBE(kProbeT)), COM(), PROBE(kProbeF), CDC, FTDI(), On(K5, LN)};
// Spreads the kinds over different transports: USB for 0, Bluetooth for 2, network for 5, TCP for
// 7 and Bluetooth LE for 8. The 80 is a TCP port although it sits where other steps have a vendor
// id. Kinds 1 and 4 have no step.
constexpr FinderStep kYstrom[] = {
    On(K0, Op(FinderOp::Ch375, 0x4348, 0x5537)),
    On(K0, COM()),
    On(K0, FTDI()),
    On(K2, BT("serial over bluetooth")),
    On(K5, LN),
    On(K7, Op(FinderOp::DefaultTcp, 80, 0)),
    On(K8, BLE("CUTTER BLE")),
};
constexpr FinderStep kDorskSteps[] = {On(K5, LN), PROBE(kDorsk, true)};
// The one table with an AirPrint step. It is limited to kind 6, while the probe after it has no
// limit and so follows for kinds 5 and 6 as well.
constexpr FinderStep kDorskOrbelSteps[] = {On(K5, LN), On(K6, AP), PROBE(kDorskOrbel, true)};
// kProbeG stands on both sides of the serial step: kind 4 has the printers first, other kinds have
// the serial port first. kJinka has the same shape with its own list.
constexpr FinderStep kGoldcut[] = {On(K5, LN), On(K4, PROBE(kProbeG)), COM(), PROBE(kProbeG)};
constexpr FinderStep kGraphtecSteps[] = {On(K5, LN), PROBE(kGraphtec, true)};
// For kind 0, model 3 has the 0x0483:0x5740 serial port before FTDI, whereas the other models have
// FTDI first and that port second.
constexpr FinderStep kGlenvar[] = {For(M({3}), COM(0x0483, 0x5740), K0),
                                   On(K0, FTDI()),
                                   On(K0, COM(0x0483, 0x5740)),
                                   On(K1, COM()),
                                   On(K1, COM(0x0483, 0x5740)),
                                   On(K2, BT("")),
                                   On(K5, LN)};
// Steps for single models stand before the general COM and FTDI steps of kind 0, so a model falls
// through to those when its own steps find nothing. Model 9 thus goes CDC, COM, FTDI, and model 10
// goes kProbeH, COM, FTDI. The probe list has model sets as well: its 0x0483:0x5750 entry counts
// for model 10 but not for model 4, though both are sent to the list.
constexpr FinderStep kIoline[] = {For(M({10, 11}), PROBE(kProbeH), K0),
                                  For(M({0, 1, 2, 5, 6}), COM(), K0),
                                  For(M({9}), CDC, K0),
                                  For(M({4}), PROBE(kProbeH), K0),
                                  For(M({4}), COM(), K0),
                                  For(M({4}), FTDI(), K0),
                                  For(M({14}), PROBE(kProbeH), K0),
                                  On(K0, COM()),
                                  On(K0, FTDI()),
                                  On(K1, COM()),
                                  On(K5, LN)};
constexpr FinderStep kJinka[] = {On(K5, LN), On(K4, PROBE(kProbeJ)), COM(), PROBE(kProbeJ)};
constexpr FinderStep kKingCut[] = {On(K0, COM()), On(K0, FTDI()), For(M({7}), COM(0x0483, 0x5740), K1),
                                   On(K1, COM()), On(K5, LN)};
constexpr FinderStep kKnkForce[] = {On(K5, LN), FTDI()};
constexpr FinderStep kVimmer[] = {COM(0x1A86, 0x7523), On(K5, LN)};
// The pair of its own is asked for before the default one, which many other tables share.
constexpr FinderStep kQuellmark[] = {On(K5, LN), COM(0x1CBE, 0x0002), COM()};
// Runs from the special operation to the general ones: the Mimaki step, then the two products
// through WinUSB, the same two as a printer probe, and last a serial search for the first of them.
constexpr FinderStep kMimaki[] = {Op(FinderOp::Mimaki),
                                  WINUSB(0x0A50, 0x0101),
                                  WINUSB(0x0A50, 0x0001),
                                  PROBE(kProbeQ),
                                  Op(FinderOp::ComNoLog, 0x0A50, 0x0101),
                                  On(K5, LN)};
constexpr FinderStep kMyCut[] = {COM(), COM(0x0403, 0x5740), PROBE(kProbeM), On(K5, LN)};
constexpr FinderStep kPazzles[] = {On(K0, COM()), On(K0, FTDI()), On(K5, LN)};
// Uses the FTDI step for kind 1 as well, where most serial searches here would use COM.
constexpr FinderStep kPazzlesMighty[] = {On(K0, FTDI()), On(K0, WCH), On(K1, FTDI()), On(K5, LN)};
constexpr FinderStep kPazzlesVue[] = {On(K0, WINUSB(0x04D8, 0xF59A)), On(K5, LN)};
constexpr FinderStep kPixMax[] = {On(K0, COM()), On(K0, PROBE(kProbeX)), On(K0, FTDI()), On(K1, COM()),
                                  On(K5, LN)};
// Tries a wide range of devices, as no single brand is known: printers for kind 4, then serial,
// two WinUSB products, CDC and FTDI for any kind.
constexpr FinderStep kPlotterGeneric[] = {
    On(K4, PROBE(kProbeP)), COM(), WINUSB(0x03EB, 0x6124), WINUSB(0x0483, 0x5740), CDC2, FTDI(), On(K5, LN)};
// With kind 0 there are steps for models 2 and 3 alone. Any other model finds no step there and
// ends in the row's NoDevices failure.
constexpr FinderStep kPowerCut[] = {For(M({3}), PROBE(kProbeW), K0), For(M({2}), COM(0x0483, 0x5740), K0),
                                    On(K2, BT("")), On(K5, LN)};
constexpr FinderStep kRamtin[] = {On(K5, LN), COM()};
constexpr FinderStep kRefine[] = {On(K0, PROBE(kProbeD)), On(K0, COM()),
                                  On(K0, FTDI()),         On(K0, COM()),
                                  On(K0, FTDI()),         For(M({7}), COM(0x0483, 0x5740), K1),
                                  On(K1, COM()),          On(K5, LN)};
// Has neither a kind limit nor a network step, so the serial port is searched whatever the kind
// is.
constexpr FinderStep kRheinstern[] = {COM()};
// The probe brings its own failure line, and the row for this table is Silent. Giving the row a
// failure message too would make two places responsible for reporting.
constexpr FinderStep kRoland[] = {On(K5, LN), PROBE(kProbeR, true, "no printer devices found")};
// Kind 10 has its own step in this table alone. The rest is kCrocCut with one more printer pair at
// the end.
constexpr FinderStep kSaga[] = {On(K10, Op(FinderOp::SagaServer)), On(K5, LN), COM(0x4348, 0x5537),
                                PRN(0x0483, 0x5750), PRN(0x1A86, 0x7523)};
constexpr FinderStep kSecabo[] = {PROBE(kProbeS), COM(0x4348, 0x5537), COM(), FTDI()};
// The printer pairs are single steps instead of one probe list because the serial port has to come
// between them.
constexpr FinderStep kSeiki[] = {On(K5, LN), PRN(0x043D, 0x01A4), PRN(0x7447, 0x5419),
                                 COM(),      PRN(0x0483, 0x5750), PRN(0x1A86, 0x7523)};
constexpr FinderStep kSilhouetteSteps[] = {On(K5, LN), PROBE(kSilhouette)};
constexpr FinderStep kCameo3Steps[] = {On(K5, LN), On(K2, BT("CAMEO3")), On(K2, BT("serial over bluetooth")),
                                       PROBE(kCameo3, true)};
// The Bluetooth names go from exact to general: the model name, then the bare CAMEO, then the
// generic serial name. A general name placed first could pick another device before the exact one
// is asked for.
constexpr FinderStep kCameo4Steps[] = {On(K5, LN), On(K2, BT("CAMEO 4")), On(K2, BT("CAMEO")),
                                       On(K2, BT("serial over bluetooth")), PROBE(kCameo4, true)};
// Keeps the longer CAMEO 5 ALPHA ahead of CAMEO 5, and both ahead of CAMEO, for the same reason as
// in kCameo4Steps.
constexpr FinderStep kCameo5Steps[] = {On(K5, LN),
                                       On(K2, BT("CAMEO 5 ALPHA")),
                                       On(K2, BT("CAMEO 5")),
                                       On(K2, BT("CAMEOPROMARK2")),
                                       On(K2, BT("CAMEO")),
                                       On(K2, BT("serial over bluetooth")),
                                       PROBE(kCameo5, true)};
constexpr FinderStep kCurioSteps[] = {On(K5, LN), PROBE(kCurio)};
// The three Portrait tables ask for the same Bluetooth names and differ just in their USB list, so
// over Bluetooth they cannot tell one model from another.
constexpr FinderStep kPortrait2Steps[] = {On(K5, LN), On(K2, BT("PORTRAIT")),
                                          On(K2, BT("serial over bluetooth")), PROBE(kPortrait2, true)};
constexpr FinderStep kPortrait3Steps[] = {On(K5, LN), On(K2, BT("PORTRAIT")),
                                          On(K2, BT("serial over bluetooth")), PROBE(kPortrait3, true)};
constexpr FinderStep kPortrait4Steps[] = {On(K5, LN), On(K2, BT("PORTRAIT")),
                                          On(K2, BT("serial over bluetooth")), PROBE(kPortrait4, true)};
// Model 1 has its printer and serial pairs ahead of the general steps and, if these find nothing,
// goes on to the same COM, FTDI and WCH steps as the other models.
constexpr FinderStep kSilverBullet[] = {For(M({1}), PRN(0x0483, 0x5750), K0),
                                        For(M({1}), COM(0x0483, 0x5740), K0),
                                        On(K0, COM()),
                                        On(K0, FTDI()),
                                        On(K0, WCH),
                                        On(K2, BT("serial over bluetooth")),
                                        On(K5, LN)};
constexpr FinderStep kSkyCut[] = {FTDI(), PROBE(kProbeK, true)};
// The Summa operation names no ids, so the udev rules for this brand come from the steps after it.
// 0x099F:0x0100 is tried as a printer first and through WinUSB second.
constexpr FinderStep kSumma[] = {On(K0, Op(FinderOp::Summa)),    On(K0, PRN(0x03F0, 0x3817)),
                                 On(K0, PRN(0x03F0, 0xC511)),    On(K0, PRN(0x099F, 0x0100)),
                                 On(K0, WINUSB(0x099F, 0x0100)), On(K5, LN)};
// kParvel with a Bluetooth step in front; a change to the USB part probably concerns both.
constexpr FinderStep kKaspel[] = {On(K2, BT("KASPEL")), COM(), PROBE(kProbeE), CDC, FTDI(), On(K5, LN)};
// Model steps come before the general ones, as in kIoline. Model 7 with kind 0 goes kProbeU,
// serial 0x0483:0x5740, COM, FTDI; with kind 1 it goes serial 0x0483:0x5740, then COM. Model 12
// with kind 0 goes kProbeU, COM, FTDI. Model 8 has no step of its own and begins at the general
// COM.
constexpr FinderStep kBrondel[] = {For(Models(10, 13), PROBE(kProbeU), K0),
                                   For(M({0, 1, 2, 5, 6}), COM(), K0),
                                   For(M({3}), COM(0x0483, 0x5740), K0),
                                   For(M({9}), CDC, K0),
                                   For(M({4}), PROBE(kProbeU), K0),
                                   For(M({4}), COM(), K0),
                                   For(M({4}), COM(0x0186, 0x7532), K0),
                                   For(M({4}), FTDI(), K0),
                                   For(M({14}), PROBE(kProbeU), K0),
                                   For(M({7}), PROBE(kProbeU), K0),
                                   For(M({7}), COM(0x0483, 0x5740), K0),
                                   On(K0, COM()),
                                   On(K0, FTDI()),
                                   For(M({7}), COM(0x0483, 0x5740), K1),
                                   On(K1, COM()),
                                   On(K5, LN)};
constexpr FinderStep kBrondelHarnelSteps[] = {
    For(M({0}), PROBE(kProbeY), K0), For(Models(1, 3), PROBE(kBrondelHarnel), K0),
    For(M({7}), COM(0x0483, 0x5740), K1), On(K1, COM()), On(K5, LN)};
constexpr FinderStep kVevorSmart[] = {PROBE(kProbeZ), COM(0x1A86, 0x7523), On(K5, LN)};
constexpr FinderStep kVinylExpress[] = {On(K5, LN), PROBE(kProbeV), COM(), FTDI()};

// Short names for the two failure values that most rows use, to keep a row on one line.
constexpr auto Silent = FinderFailure::Silent;
constexpr auto NoDevices = FinderFailure::NoDevicesFound;

} // namespace

// name, steps, failure, prologue, remembered USB port, WCH search
const CQN_VeskUsbFinderRow CQN_VeskUsb_AmCoZa{"AmCoZa", kAmCoZa, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_AnaGraph{"AnaGraph", kAnaGraph, Silent};
// Shares its steps with AnaGraph. Several rows below borrow another brand's table in this way, so
// look for all users of a table before changing it, and give a brand its own copy if it alone is
// to differ.
const CQN_VeskUsbFinderRow CQN_VeskUsb_SignKey{"SignKey", kAnaGraph, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Apd{"Apd", kApd, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Dika{"Dika", kApd, Silent};
// kArtSign serves this row and the next four.
const CQN_VeskUsbFinderRow CQN_VeskUsb_ArtSign{"ArtSign", kArtSign, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Blacksail{"Blacksail", kArtSign, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Cotek{"Cotek", kArtSign, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Redsail{"Redsail", kArtSign, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SignMax{"SignMax", kArtSign, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Asc365{"Asc365", kAsc365, Silent};
// The fields are positional, so the prologue and the port opening have to be written out in order
// to reach the last flag, the WCH search.
const CQN_VeskUsbFinderRow CQN_VeskUsb_BlackCat{"BlackCat",           kBlackCat,           Silent,
                                                FinderPrologue::None, UsbPortOpen::Serial, true};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Bridge{"Bridge", kBridge, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Calortrans{"Calortrans", kCalortrans, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PCut{"PCut", kCalortrans, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Copam{"Copam", kCopam, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_CrocCut{"CrocCut", kCrocCut, FinderFailure::CouldNotFindDevice,
                                               FinderPrologue::LogFindDevice, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_CutOk{"CutOk", kCutOk, Silent, FinderPrologue::None,
                                             UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Gazelle{"Gazelle", kCutOk, Silent, FinderPrologue::None,
                                               UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Dgi{"Dgi", kDgi, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_EastSign{"EastSign", kDgi, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_JiaChen{"JiaChen", kDgi, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_VicSign{"VicSign", kDgi, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Ecraft{"Ecraft", kEcraft, Silent, FinderPrologue::None,
                                              UsbPortOpen::Cp210};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Parvel{"Parvel", kParvel, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Mutoh{"Mutoh", kParvel, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_KaspelCraft{"KaspelCraft", kParvel, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_FlyCut{"FlyCut", kFlyCut, Silent};
// Shares steps, failure and prologue with Pemmick, so the two rows differ in name alone.
const CQN_VeskUsbFinderRow CQN_VeskUsb_Ystrom{"Ystrom", kYstrom, FinderFailure::NoCutterFound,
                                              FinderPrologue::CloseAndLogFindDevice};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Pemmick{"Pemmick", kYstrom, FinderFailure::NoCutterFound,
                                               FinderPrologue::CloseAndLogFindDevice};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Dorsk{"Dorsk", kDorskSteps, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_DorskOrbel{"DorskOrbel", kDorskOrbelSteps, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Goldcut{"Goldcut", kGoldcut, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Graphtec{"Graphtec", kGraphtecSteps, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Glenvar{"Glenvar", kGlenvar, NoDevices};
// Kasa and Marsh use the same steps, and so the model numbers in kIoline must mean the same in all
// three families.
const CQN_VeskUsbFinderRow CQN_VeskUsb_Ioline{"Ioline", kIoline, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Kasa{"Kasa", kIoline, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Marsh{"Marsh", kIoline, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Jinka{"Jinka", kJinka, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_KingCut{"KingCut", kKingCut, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_KnkForce{"KnkForce", kKnkForce, Silent, FinderPrologue::None,
                                                UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Vimmer{"Vimmer", kVimmer, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Quellmark{"Quellmark", kQuellmark, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Mimaki{"Mimaki", kMimaki, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_MyCut{"MyCut", kMyCut, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Pazzles{"Pazzles", kPazzles, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PazzlesMighty{"PazzlesMighty",      kPazzlesMighty,      Silent,
                                                     FinderPrologue::None, UsbPortOpen::Serial, true};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PazzlesVue{"PazzlesVue", kPazzlesVue, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PixMax{"PixMax", kPixMax, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PlotterGeneric{"PlotterGeneric", kPlotterGeneric, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_PowerCut{"PowerCut", kPowerCut, NoDevices, FinderPrologue::None,
                                                UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Ramtin{"Ramtin", kRamtin, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Refine{"Refine", kRefine, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Rheinstern{"Rheinstern", kRheinstern, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Roland{"Roland", kRoland, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Saga{"Saga", kSaga, FinderFailure::CouldNotFindDevice,
                                            FinderPrologue::LogFindDevice, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Secabo{"Secabo", kSecabo, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Seiki{"Seiki", kSeiki, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Silhouette{"Silhouette", kSilhouetteSteps, NoDevices,
                                                  FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouetteCameo3{"SilhouetteCameo3", kCameo3Steps, Silent,
                                                        FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouetteCameo4{"SilhouetteCameo4", kCameo4Steps, Silent,
                                                        FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouetteCameo5{"SilhouetteCameo5", kCameo5Steps, Silent,
                                                        FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouetteCurio{"SilhouetteCurio", kCurioSteps, Silent,
                                                       FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouettePortrait2{"SilhouettePortrait2", kPortrait2Steps, Silent,
                                                           FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouettePortrait3{"SilhouettePortrait3", kPortrait3Steps, Silent,
                                                           FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilhouettePortrait4{"SilhouettePortrait4", kPortrait4Steps, Silent,
                                                           FinderPrologue::None, UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SilverBullet{"SilverBullet",       kSilverBullet,       NoDevices,
                                                    FinderPrologue::None, UsbPortOpen::Serial, true};
const CQN_VeskUsbFinderRow CQN_VeskUsb_SkyCut{"SkyCut", kSkyCut, Silent, FinderPrologue::None,
                                              UsbPortOpen::Base};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Summa{"Summa", kSumma, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Kaspel{"Kaspel", kKaspel, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_Brondel{"Brondel", kBrondel, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_BrondelHarnel{"BrondelHarnel", kBrondelHarnelSteps, NoDevices};
const CQN_VeskUsbFinderRow CQN_VeskUsb_VevorSmart{"VevorSmart", kVevorSmart, Silent};
const CQN_VeskUsbFinderRow CQN_VeskUsb_VinylExpress{"VinylExpress", kVinylExpress, NoDevices,
                                                    FinderPrologue::None, UsbPortOpen::Base};

namespace {

// The list that lookup by name and the udev rules work from. A row defined above but not entered
// here still works when used directly, but FindFinderRow does not find it and its USB ids are
// missing from the rules. Pointers are kept, so the rows are not copied.
const CQN_VeskUsbFinderRow* const kAllRows[] = {&CQN_VeskUsb_AmCoZa,
                                                &CQN_VeskUsb_AnaGraph,
                                                &CQN_VeskUsb_SignKey,
                                                &CQN_VeskUsb_Apd,
                                                &CQN_VeskUsb_Dika,
                                                &CQN_VeskUsb_ArtSign,
                                                &CQN_VeskUsb_Blacksail,
                                                &CQN_VeskUsb_Cotek,
                                                &CQN_VeskUsb_Redsail,
                                                &CQN_VeskUsb_SignMax,
                                                &CQN_VeskUsb_Asc365,
                                                &CQN_VeskUsb_BlackCat,
                                                &CQN_VeskUsb_Bridge,
                                                &CQN_VeskUsb_Calortrans,
                                                &CQN_VeskUsb_PCut,
                                                &CQN_VeskUsb_Copam,
                                                &CQN_VeskUsb_CrocCut,
                                                &CQN_VeskUsb_CutOk,
                                                &CQN_VeskUsb_Gazelle,
                                                &CQN_VeskUsb_Dgi,
                                                &CQN_VeskUsb_EastSign,
                                                &CQN_VeskUsb_JiaChen,
                                                &CQN_VeskUsb_VicSign,
                                                &CQN_VeskUsb_Ecraft,
                                                &CQN_VeskUsb_Parvel,
                                                &CQN_VeskUsb_Mutoh,
                                                &CQN_VeskUsb_KaspelCraft,
                                                &CQN_VeskUsb_FlyCut,
                                                &CQN_VeskUsb_Ystrom,
                                                &CQN_VeskUsb_Pemmick,
                                                &CQN_VeskUsb_Dorsk,
                                                &CQN_VeskUsb_DorskOrbel,
                                                &CQN_VeskUsb_Goldcut,
                                                &CQN_VeskUsb_Graphtec,
                                                &CQN_VeskUsb_Glenvar,
                                                &CQN_VeskUsb_Ioline,
                                                &CQN_VeskUsb_Kasa,
                                                &CQN_VeskUsb_Marsh,
                                                &CQN_VeskUsb_Jinka,
                                                &CQN_VeskUsb_KingCut,
                                                &CQN_VeskUsb_KnkForce,
                                                &CQN_VeskUsb_Vimmer,
                                                &CQN_VeskUsb_Quellmark,
                                                &CQN_VeskUsb_Mimaki,
                                                &CQN_VeskUsb_MyCut,
                                                &CQN_VeskUsb_Pazzles,
                                                &CQN_VeskUsb_PazzlesMighty,
                                                &CQN_VeskUsb_PazzlesVue,
                                                &CQN_VeskUsb_PixMax,
                                                &CQN_VeskUsb_PlotterGeneric,
                                                &CQN_VeskUsb_PowerCut,
                                                &CQN_VeskUsb_Ramtin,
                                                &CQN_VeskUsb_Refine,
                                                &CQN_VeskUsb_Rheinstern,
                                                &CQN_VeskUsb_Roland,
                                                &CQN_VeskUsb_Saga,
                                                &CQN_VeskUsb_Secabo,
                                                &CQN_VeskUsb_Seiki,
                                                &CQN_VeskUsb_Silhouette,
                                                &CQN_VeskUsb_SilhouetteCameo3,
                                                &CQN_VeskUsb_SilhouetteCameo4,
                                                &CQN_VeskUsb_SilhouetteCameo5,
                                                &CQN_VeskUsb_SilhouetteCurio,
                                                &CQN_VeskUsb_SilhouettePortrait2,
                                                &CQN_VeskUsb_SilhouettePortrait3,
                                                &CQN_VeskUsb_SilhouettePortrait4,
                                                &CQN_VeskUsb_SilverBullet,
                                                &CQN_VeskUsb_SkyCut,
                                                &CQN_VeskUsb_Summa,
                                                &CQN_VeskUsb_Kaspel,
                                                &CQN_VeskUsb_Brondel,
                                                &CQN_VeskUsb_BrondelHarnel,
                                                &CQN_VeskUsb_VevorSmart,
                                                &CQN_VeskUsb_VinylExpress};

} // namespace

// The span refers to a static array and stays valid for the whole process.
std::span<const CQN_VeskUsbFinderRow* const> AllFinderRows()
{
    return kAllRows;
}

// Compares the whole name with case, so "amcoza" does not find "AmCoZa". An unknown name gives
// null, which the caller has to check for. A linear search is enough for a table of this size.
const CQN_VeskUsbFinderRow* FindFinderRow(std::string_view name)
{
    for (const CQN_VeskUsbFinderRow* row : kAllRows) {
        if (name == row->name)
            return row;
    }
    return nullptr;
}

// Collects the USB ids of all rows, sorted and without duplicates, for FinderUdevRules. Model and
// kind limits are dropped on the way: an id searched for just one model is still in the result.
// Product 0 in a result stands for every product of that vendor.
std::vector<FinderPair> AllFinderUsbIds()
{
    std::vector<FinderPair> ids;
    // Leaves out vendor 0, which is what a step built without a USB id has; no rule could be made
    // from it. The pushed pair has no model set.
    const auto add = [&](std::uint16_t vendor, std::uint16_t product) {
        if (vendor != 0)
            ids.push_back({vendor, product});
    };
    for (const CQN_VeskUsbFinderRow* row : kAllRows) {
        for (const FinderStep& step : row->steps) {
            switch (step.op) {
            case FinderOp::Probe:
                for (const FinderPair& pair : step.pairs)
                    add(pair.vendorId, pair.productId);
                break;
            // Adds two fixed pairs, not those in the step, so a change to CDC2 has to be repeated
            // here.
            case FinderOp::Cdc2:
                add(0x04D8, 0x000A);
                add(0x03EB, 0x6124);
                break;
            // The step itself has no ids, so the whole vendor is entered. This covers
            // 0x0A50:0x0101 and 0x0A50:0x0001 from the other steps of kMimaki.
            case FinderOp::Mimaki:
                add(0x0A50, 0);
                break;
            // These steps have no USB id to give. For DefaultTcp the case is essential: its port
            // 80 would otherwise be entered as vendor 0x0050.
            case FinderOp::Bluetooth:
            case FinderOp::BluetoothLE:
            case FinderOp::LocalNetwork:
            case FinderOp::AirPrint:
            case FinderOp::DefaultTcp:
            case FinderOp::Summa:
            case FinderOp::SagaServer:
                break;
            // Takes the remaining operations as USB ones. A new operation that keeps something
            // else in vendorOrPort has to be added to the cases above.
            default:
                add(step.vendorOrPort, step.productId);
                break;
            }
        }
    }
    // The order by vendor and then product brings equal pairs together, which std::unique needs,
    // as it compares neighbours only. It also puts product 0 first within its vendor and keeps the
    // generated rules in a steady order.
    std::sort(ids.begin(), ids.end(), [](const FinderPair& a, const FinderPair& b) {
        return a.vendorId != b.vendorId ? a.vendorId < b.vendorId : a.productId < b.productId;
    });
    ids.erase(std::unique(ids.begin(), ids.end(),
                          [](const FinderPair& a, const FinderPair& b) {
                              // Compares the ids alone, since two entries for the same device are
                              // one rule whatever else they hold.
                              return a.vendorId == b.vendorId && a.productId == b.productId;
                          }),
              ids.end());
    // A vendor-wide entry covers that vendor's single products.
    std::erase_if(ids, [&](const FinderPair& pair) {
        // The test for a product other than 0 keeps a vendor-wide entry from matching itself and
        // being removed. With 0x0B4D:0x0000 in the list, 0x0B4D:0x112F goes; 0x0483:0x5750 stays,
        // as nothing enters vendor 0x0483 as a whole.
        return pair.productId != 0 && std::any_of(ids.begin(), ids.end(), [&](const FinderPair& other) {
                   return other.vendorId == pair.vendorId && other.productId == 0;
               });
    });
    return ids;
}

// Returns the text of a udev rules file, two rules for each id; writing it to disk is left to the
// caller.
std::string FinderUdevRules()
{
    std::string rules = "# Lets the user at the computer reach the cutters that Vardeno searches for:\n"
                        "# their USB devices and the serial and printer nodes of their drivers.\n";
    // Builds the id part of a rule. The attribute name is a parameter because the two rules look
    // in different places. 0x0483:0x5750 with ATTR gives idVendor "0483" and idProduct "5750";
    // 0x0A50 with product 0 gives the vendor test alone.
    const auto match = [](const char* attr, const FinderPair& id) {
        // The longest text, with ATTRS and both ids, is 49 characters, so 96 is ample. The format
        // %04x matters: sysfs shows these ids as four lowercase hex digits and udev compares them
        // as text.
        char text[96];
        if (id.productId == 0)
            std::snprintf(text, sizeof text, "%s{idVendor}==\"%04x\"", attr, id.vendorId);
        else
            std::snprintf(text, sizeof text, "%s{idVendor}==\"%04x\", %s{idProduct}==\"%04x\"", attr,
                          id.vendorId, attr, id.productId);
        return std::string(text);
    };
    for (const FinderPair& id : AllFinderUsbIds()) {
        // For the USB device itself, which libusb opens. ATTR looks at the device's own
        // attributes, and the DEVTYPE test leaves out the events of its interfaces. The uaccess
        // tag lets systemd-logind give access to the user of the active local session.
        rules +=
            "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", " + match("ATTR", id) + ", TAG+=\"uaccess\"\n";
        // For the nodes that kernel drivers make, such as serial ports and USB printers. These
        // have no ids of their own, so ATTRS and SUBSYSTEMS search up the parents, and udev wants
        // both to match on the same parent.
        rules +=
            "SUBSYSTEM==\"tty|usbmisc\", SUBSYSTEMS==\"usb\", " + match("ATTRS", id) + ", TAG+=\"uaccess\"\n";
    }
    return rules;
}
