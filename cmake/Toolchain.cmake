# Compiler and linker settings that every target shares, and the helpers that make targets.

set(CMAKE_C_STANDARD 11)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The build tree has the shape of an installation, so that the library finds its bundle in the same way in both.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN" "$ORIGIN/../lib")
set(PLEXA_BUNDLE_PATH share/plexa/Plexa.bundle)
set(PLEXA_BUNDLE_DIR ${PROJECT_BINARY_DIR}/${PLEXA_BUNDLE_PATH})

# A shared library that changed need not relink the programs that use it.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

find_program(CCACHE ccache)
if(CCACHE)
    # The targets build on precompiled headers, which the cache serves only when it may take their defines and the
    # time macros as they are. A setting of the developer's own comes first.
    set(launcher ${CCACHE})
    if(NOT DEFINED ENV{CCACHE_SLOPPINESS})
        set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
    endif()
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Four-character codes are multi-character literals, and the interface's constants are unnamed enumerations
# that callers combine freely.
set(PLEXA_INTERFACE_OPTIONS -Wno-multichar)
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers ${PLEXA_INTERFACE_OPTIONS}
    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-enum-enum-conversion;-Wno-deprecated-enum-float-conversion;-Wno-enum-compare>"
    $<$<BOOL:${PLEXA_WERROR}>:-Werror>)

# The optimiser takes the value of an empty std::optional for one that may be read.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)

# Reports name their source relative to the project's root, also where a compiler cache hands the compiler the
# sources' paths relative to the build folder.
file(RELATIVE_PATH source_from_build ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/$" "" source_from_build "${source_from_build}")
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -fmacro-prefix-map=${source_from_build}/=)

if(PLEXA_SANITIZE)
    add_compile_options(-fsanitize=${PLEXA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${PLEXA_SANITIZE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Sets `result` to every source file below `folder`.
function(plexa_glob_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Copies a program's Resources folder, if it has one, into the bundle beside the program, where its main bundle is
# found.
function(plexa_copy_bundle_resources folder program)
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS RELATIVE ${folder}/Resources ${folder}/Resources/*)
    foreach(resource ${resources})
        configure_file(${folder}/Resources/${resource}
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}.bundle/Resources/${resource} COPYONLY)
    endforeach()
endfunction()

# A shared library of all the sources below the current folder. A release build without tests exports only what is
# marked.
function(plexa_add_library name)
    plexa_glob_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/base ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} INTERFACE ${PLEXA_INTERFACE_OPTIONS})
    # A constant string that memory is too short for makes the call that needs it answer so.
    target_compile_definitions(${name} PRIVATE PLEXA_THROWING_CONSTANTS)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Standard.h)
    if(CMAKE_BUILD_TYPE STREQUAL Release)
        # The tests call the library's own functions as well, so a release build with tests exports them all.
        if(NOT PLEXA_TESTS)
            set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        endif()
        target_compile_options(${name} PRIVATE -fno-semantic-interposition -ffunction-sections)
        # The system's linker keeps start-up, hot and cold code each together, so that a program's first window maps
        # fewer of its pages, and puts the read-only data after the code: a first segment of two megabytes or more
        # lines up with a large page of the file's cache and is mapped whole. Relative relocations are packed.
        target_link_options(${name} PRIVATE -fuse-ld=bfd LINKER:--no-undefined LINKER:-Bsymbolic-functions
            LINKER:--as-needed LINKER:-z,pack-relative-relocs)
        # The functions that a program's start runs come first, each in a section of its own, so that the start maps
        # a few pages of the code rather than most of them; `./dev order` writes their list. They lie outside .text,
        # where valgrind does not name them.
        set(order ${PROJECT_SOURCE_DIR}/cmake/StartupOrder/${name}.ld)
        if(PLEXA_STARTUP_ORDER AND EXISTS ${order})
            target_link_options(${name} PRIVATE LINKER:-T,${order})
            set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${order})
        endif()
    endif()
endfunction()
