# The two kinds of target. Both are built in place in `packages`, which can be put on Python's path as it is.

set(PLOVIX_PACKAGES ${PROJECT_BINARY_DIR}/packages)

file(GLOB_RECURSE package_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/packages packages/*.py)
foreach(file ${package_files})
    configure_file(packages/${file} ${PLOVIX_PACKAGES}/${file} COPYONLY)
endforeach()
install(DIRECTORY packages/ DESTINATION . FILES_MATCHING PATTERN *.py)

# Every library and module records the digest of the headers that it was built from, and an import compares them.
file(GLOB headers CONFIGURE_DEPENDS src/*/*.hpp)
set(digest_header ${PROJECT_BINARY_DIR}/generated/header_digest.hpp)
add_custom_command(
    OUTPUT ${digest_header}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DOUTPUT=${digest_header}
            -P ${CMAKE_CURRENT_LIST_DIR}/HeaderDigest.cmake
    DEPENDS ${headers} ${CMAKE_CURRENT_LIST_DIR}/HeaderDigest.cmake)
add_custom_target(header_digest DEPENDS ${digest_header})

# Puts a target in a folder of the packages, from where it finds the libraries.
function(plovix_place target folder)
    file(RELATIVE_PATH to_packages ${PLOVIX_PACKAGES}/${folder} ${PLOVIX_PACKAGES})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${PLOVIX_PACKAGES}/${folder}
        INSTALL_RPATH "$ORIGIN/${to_packages}plovix_core;$ORIGIN/${to_packages}plovix_particles")
    install(TARGETS ${target} LIBRARY DESTINATION ${folder})
endfunction()

# plovix_library(<package> <folder of src>...): the shared library that holds a package's code.
function(plovix_library package)
    list(TRANSFORM ARGN REPLACE ".+" "src/\\0/*.cpp" OUTPUT_VARIABLE patterns)
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    add_library(${package} SHARED ${sources} src/python/entry/library_digest.cpp)
    add_dependencies(${package} header_digest)
    target_include_directories(${package} PUBLIC src ${PROJECT_BINARY_DIR}/generated)
    target_compile_definitions(${package} PRIVATE PLOVIX_LIBRARY_DIGEST=${package}_header_digest)
    target_link_libraries(${package} PUBLIC Python::Module)
    target_link_options(${package} PRIVATE LINKER:-Bsymbolic-functions)
    plovix_place(${package} ${package})
endfunction()

# plovix_extension(<dotted name> <library> <source>...): an extension module that `plovix::modules` fills.
function(plovix_extension dotted_name library)
    string(REGEX MATCH "[^.]+$" name ${dotted_name})
    add_library(${dotted_name} MODULE ${PROJECT_SOURCE_DIR}/src/python/entry/module_stub.cpp ${ARGN})
    target_compile_definitions(${dotted_name} PRIVATE
        PLOVIX_MODULE=${name} PLOVIX_DOTTED_NAME="${dotted_name}" PLOVIX_LIBRARY_DIGEST=${library}_header_digest)
    target_link_libraries(${dotted_name} PRIVATE ${library})
    set_target_properties(${dotted_name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
endfunction()

# plovix_modules(<dotted name>...): each is filled by the library of its top package.
function(plovix_modules)
    foreach(dotted_name ${ARGN})
        string(REPLACE "." ";" path ${dotted_name})
        list(GET path 0 package)
        list(POP_BACK path)
        list(JOIN path "/" folder)
        plovix_extension(${dotted_name} ${package})
        plovix_place(${dotted_name} ${folder})
    endforeach()
endfunction()
