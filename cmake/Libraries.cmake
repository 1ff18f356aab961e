# The libraries of src/, lowest first. A library may include only those listed
# before it (tests/layering.sh checks this). Each entry names the external
# libraries it links privately; add to a line when a library starts using one.
set(VARDENO_LIBRARIES
    platform
    foundation
    options
    imaging
    barcodes
    model
    document
    geometry
    pathops
    effects
    transports
    regmarks
    cutters
    cutjobs
    drivers
    project
    formats
    library
    generators
    services
    ui
    canvas
    panels
    cutui
    devicedialogs
    fxdialogs
    libraryui
    app
)

set(VARDENO_EXT_platform    ext::xcb ext::fontconfig ext::udev ext::libusb ext::bluez ext::avahi ext::cups ext::v4l2 ext::sane Threads::Threads)
set(VARDENO_EXT_foundation  ext::cairo ext::libxml2 ext::expat ext::curl ext::cryptopp ext::zlib ext::minizip ext::fmt ext::b64 Threads::Threads)
set(VARDENO_EXT_options     ext::fmt)
set(VARDENO_EXT_imaging     ext::png ext::jpeg ext::tiff ext::exif ext::lcms ext::zlib ext::cairo ext::fmt)
set(VARDENO_EXT_barcodes    ext::zint ext::qrcodegen)
set(VARDENO_EXT_model       ext::cairo ext::freetype ext::fontconfig ext::fmt)
set(VARDENO_EXT_document    ext::fmt)
set(VARDENO_EXT_geometry    ext::clipper)
set(VARDENO_EXT_pathops     ext::clipper ext::opencv ext::cairo)
set(VARDENO_EXT_effects     ext::clipper ext::cairo)
set(VARDENO_EXT_transports  ext::udev ext::libusb ext::bluez ext::avahi ext::cups ext::v4l2 ext::libxml2 Threads::Threads)
set(VARDENO_EXT_regmarks    ext::cairo ext::opencv ext::fmt)
set(VARDENO_EXT_cutters     ext::fmt)
set(VARDENO_EXT_cutjobs     ext::fmt)
set(VARDENO_EXT_drivers     ext::fmt ext::cups ext::cairo)
set(VARDENO_EXT_project     ext::libxml2 ext::expat ext::fmt)
set(VARDENO_EXT_formats     ext::libxml2 ext::expat ext::zlib ext::minizip ext::cairo ext::podofo ext::libcrypto ext::png ext::jpeg ext::tiff ext::jbig2dec ext::openjpeg ext::fmt ext::clipper)
set(VARDENO_EXT_library     ext::sqlite ext::minizip ext::cairo)
set(VARDENO_EXT_generators  ext::zint ext::qrcodegen)
set(VARDENO_EXT_ui          Qt6::Widgets ext::cairo)
set(VARDENO_EXT_canvas      ext::cairo ext::fmt)
set(VARDENO_EXT_panels      ext::cairo)
set(VARDENO_EXT_cutui       ext::cairo)
set(VARDENO_EXT_devicedialogs ext::cairo)
set(VARDENO_EXT_fxdialogs   ext::cairo ext::fmt ext::clipper)
set(VARDENO_EXT_libraryui   ext::cairo ext::fmt)
set(VARDENO_EXT_panels      ext::cairo ext::fmt)
set(VARDENO_EXT_app         ext::cairo)

# What a library's tests use beyond the library itself: the canvas and panel
# tests drive the drawn controls with the toolkit's own events (its test
# library delivers touches as the desktop does); the dialog tests set the
# interface font and type into the trace dialog as the keyboard does; the start-up tests look at which windows are up; the
# interface tests click into open pop-up menus as the pointer does; the cut
# dialog tests type into the toolkit's folder chooser.
set(VARDENO_TEST_EXT_ui Qt6::Widgets Qt6::Test)
set(VARDENO_TEST_EXT_cutui Qt6::Widgets Qt6::Test)
set(VARDENO_TEST_EXT_app Qt6::Widgets)
set(VARDENO_TEST_EXT_canvas Qt6::Widgets Qt6::Test)
set(VARDENO_TEST_EXT_panels Qt6::Widgets)
set(VARDENO_TEST_EXT_fxdialogs Qt6::Widgets Qt6::Test)
