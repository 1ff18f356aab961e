# The fuzz targets of tests/fuzz/: each Fuzz<Name>.cpp defines
# LLVMFuzzerTestOneInput. With VARDENO_FUZZ (clang) every library is built
# with coverage feedback and each target is a libFuzzer program fuzz_<name>.
# Otherwise each target is linked with a replay main and runs, as a test, over
# its saved inputs in tests/fuzz/corpus/<name>/: the seeds and every input that
# once found a fault.
option(VARDENO_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VARDENO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(vardeno_add_fuzz_targets)
    set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
    file(GLOB targets CONFIGURE_DEPENDS ${dir}/Fuzz[A-Z]*.cpp)
    list(FILTER targets EXCLUDE REGEX "/FuzzSupport\\.cpp$")
    add_library(vd_fuzzsupport STATIC ${dir}/FuzzSupport.cpp)
    foreach(file IN LISTS targets)
        get_filename_component(name ${file} NAME_WE)
        string(REGEX REPLACE "^Fuzz" "" name ${name})
        string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" name ${name})
        string(TOLOWER ${name} name)
        if(VARDENO_FUZZ)
            add_executable(fuzz_${name} ${file})
            target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        else()
            add_executable(fuzz_${name} ${file} ${dir}/ReplayMain.cpp)
            set(home ${CMAKE_BINARY_DIR}/fuzz-home/${name})
            file(MAKE_DIRECTORY ${home}/tmp)
            add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${dir}/corpus/${name})
            set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 120 ENVIRONMENT
                "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${home};TMPDIR=${home}/tmp;VARDENO_RESOURCES=${PROJECT_SOURCE_DIR}/resources;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
        endif()
        target_include_directories(fuzz_${name} PRIVATE ${dir})
        # The simulated machines of the test support answer for the drivers;
        # the monogram packages of the generators are the highest reader fuzzed.
        target_link_libraries(fuzz_${name} PRIVATE vd_fuzzsupport vd_generators ${VARDENO_SUPPORT_UPTO_generators})
    endforeach()
endfunction()
