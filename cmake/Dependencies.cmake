# The libraries of the system, found once and gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(QM_PKG REQUIRED IMPORTED_TARGET
  lua5.3 sqlite3 libsodium libmicrohttpd jsoncpp pugixml libcurl cairo pango pangocairo pangoft2 gdk-pixbuf-2.0
  polyclipping egl opengl glu freetype2 gstreamer-1.0 gstreamer-audio-1.0)

# The array library's matrix factorisations: Eigen, header-only, its package's CMake target.
find_package(Eigen3 3.4 REQUIRED NO_MODULE)

# Whether a font family is drawn with a face of its own or a stand-in (app/FontFamilies.cpp).
pkg_check_modules(QM_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui ribbon propgrid stc gl html xml core base)
include(${wxWidgets_USE_FILE})

# V8 comes from Debian's libnode, unpacked into the build tree by scripts/setup.
set(QM_LIBNODE_DIR ${CMAKE_SOURCE_DIR}/build/deps/libnode CACHE PATH "Unpacked libnode packages")
find_library(QM_LIBNODE NAMES libnode.so.108 node
             PATHS ${QM_LIBNODE_DIR}/usr/lib/x86_64-linux-gnu NO_DEFAULT_PATH REQUIRED)
add_library(qm_v8 INTERFACE)
target_include_directories(qm_v8 SYSTEM INTERFACE ${QM_LIBNODE_DIR}/usr/include/node)
target_link_libraries(qm_v8 INTERFACE ${QM_LIBNODE})
target_link_options(qm_v8 INTERFACE -Wl,-rpath,${QM_LIBNODE_DIR}/usr/lib/x86_64-linux-gnu)

add_library(qm_wx INTERFACE)
target_include_directories(qm_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qm_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qm_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qm_wx INTERFACE ${wxWidgets_LIBRARIES})

add_library(qm_deps INTERFACE)
add_library(qm::deps ALIAS qm_deps)
target_link_libraries(qm_deps INTERFACE PkgConfig::QM_PKG qm_v8 qm_wx Threads::Threads ${CMAKE_DL_LIBS})

# The toolkit under wx (GTK 3): a few of its calls are made directly, where wx passes no event
# on (platform/TreeViewInput.cpp, which alone takes its compile flags).
pkg_check_modules(QM_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(qm_deps INTERFACE ${QM_GTK3_LINK_LIBRARIES})
