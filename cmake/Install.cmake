# What `cmake --install` lays out under its prefix (scripts/install runs it):
#   bin/quillmar             a link to the program in its folder, which it finds its files by
#   lib/                     libQuillmarLib.so, libTutorbay.so, libAddinhall.so
#   lib/quillmar/            the program's folder: quillmar, the web pages New Project copies
#                            ("www"), the reserved-word files the script engines read beside
#                            the host program, and V8's libnode, which Debian cannot install
#                            beside its Node.js
#   include/quillmar/        the public headers: the C API and the task-module interface
#   lib/pkgconfig/quillmar.pc
include(GNUInstallDirs)
set(QM_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/quillmar)

set_target_properties(QuillmarLib Tutorbay Addinhall PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/quillmar")
set_target_properties(quillmar PROPERTIES INSTALL_RPATH "$ORIGIN/..;$ORIGIN")
install(TARGETS QuillmarLib Tutorbay Addinhall LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS quillmar RUNTIME DESTINATION ${QM_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/www DESTINATION ${QM_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/sdk/script/ReservedWords.lua
              ${CMAKE_SOURCE_DIR}/sdk/script/ReservedWords.js
              ${QM_LIBNODE}
        DESTINATION ${QM_PROGRAM_DIR})
file(GLOB qm_public_headers ${CMAKE_SOURCE_DIR}/sdk/quillmar/*.h)
install(FILES ${qm_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillmar)

# The pkg-config file names its prefix relative to its own folder, so a prefix given only at
# install time (cmake --install --prefix) is found as well.
file(RELATIVE_PATH QM_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QM_PC_PREFIX "${QM_PC_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/quillmar.pc.in ${CMAKE_BINARY_DIR}/quillmar.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quillmar.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(RELATIVE_PATH target \"\${bin}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QM_PROGRAM_DIR}/quillmar\")
  file(CREATE_LINK \"\${target}\" \"\${bin}/quillmar\" SYMBOLIC)")
