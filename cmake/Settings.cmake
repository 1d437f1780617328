# The compiler's settings for every target, and the Python that is built for.

find_package(Python REQUIRED COMPONENTS Interpreter Development.Module)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

find_program(CCACHE ccache)
if(CCACHE AND PLOVIX_DEVELOPMENT)
    # With the base directory set, another checkout of the project finds the same objects.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

add_compile_options(
    -Wall -Wextra
    -ffp-contract=off  # saved effects are tuned to separately rounded products and sums
    -fno-plt -fno-semantic-interposition -fvisibility-inlines-hidden)
if(Python_VERSION_MAJOR EQUAL 2)
    add_compile_options(-Wno-register -fno-strict-aliasing)
endif()
if(PLOVIX_DEVELOPMENT)
    add_compile_options(-Werror -g1)
endif()

if(PLOVIX_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize=vptr -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -O1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
elseif(NOT CMAKE_BUILD_TYPE)
    add_compile_options(-O2 -DNDEBUG)
endif()
