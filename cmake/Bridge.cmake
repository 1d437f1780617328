# The module plovix_core._bridge, compiled by the host's own Cython against the declarations of the host's own Kivy.

# Found without importing it, which would read its configuration and start its log.
execute_process(
    COMMAND ${Python_EXECUTABLE} -c
            "import os, sys; print(next(p for p in sys.path if os.path.isdir(os.path.join(p, 'kivy', 'graphics'))))"
    OUTPUT_VARIABLE kivy_parent OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT kivy_parent)
    message(FATAL_ERROR "Kivy is not installed for ${Python_EXECUTABLE}")
endif()
set(kivy_folders ${kivy_parent}/kivy/graphics ${kivy_parent}/kivy/include)
list(TRANSFORM kivy_folders PREPEND -I OUTPUT_VARIABLE cython_includes)
file(GLOB kivy_declarations ${kivy_parent}/kivy/graphics/*.pxd)

# Cython names a module after its file and the packages around it.
set(bridge ${PROJECT_BINARY_DIR}/generated/plovix_core/_bridge)
configure_file(src/framework/bridge.pyx ${bridge}.pyx COPYONLY)
configure_file(packages/plovix_core/__init__.py generated/plovix_core/__init__.py COPYONLY)

# Kivy's declarations draw warnings from Cython, which are shown only along with an error.
add_custom_command(
    OUTPUT ${bridge}.cpp
    COMMAND sh -c "output=$(\"$@\" 2>&1) || { echo \"$output\"; exit 1; }" quietly
            ${Python_EXECUTABLE} -m cython -2 --cplus -I${kivy_parent} ${cython_includes} ${bridge}.pyx
    DEPENDS ${bridge}.pyx ${kivy_declarations}
    VERBATIM)

add_library(bridge MODULE ${bridge}.cpp)
target_include_directories(bridge PRIVATE src ${kivy_folders})
target_link_libraries(bridge PRIVATE Python::Module)
# Generated code is held neither to our warnings nor to UBSan's rules.
target_compile_options(bridge PRIVATE -w -fno-strict-aliasing -fno-sanitize=undefined)
set_target_properties(bridge PROPERTIES PREFIX "" OUTPUT_NAME _bridge)
plovix_place(bridge plovix_core)
add_dependencies(plovix_core bridge)
