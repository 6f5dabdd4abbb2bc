# Installation, desktop integration, the Debian package and the program's
# read-only content (frames, sample watermark files, how-tos, the manual).
#
# Installed, both programs find their content relative to themselves, in
# bin/../share/velamark, so any prefix works unchanged. In the build folder the
# same content is linked beside the programs (bin/frames -> data/frames ...).

set(VM_APP_ID org.quorlex.velamark)
# Fixed, not GNUInstallDirs: the programs look for ../share/velamark.
set(VM_CONTENT_DESTINATION share/velamark)

# ---- the program's content: source folder and its name in the program folder ----
set(VM_CONTENT_FOLDERS
  "${CMAKE_SOURCE_DIR}/data/frames=frames"
  "${CMAKE_SOURCE_DIR}/data/samples=samples"
  "${CMAKE_SOURCE_DIR}/data/Languages=Languages"
  "${CMAKE_SOURCE_DIR}/docs/howtos=HowTos"
  "${CMAKE_SOURCE_DIR}/docs/manual=manual")

# Runs on every build, so that a folder that appears later (after a merge) is linked too.
add_custom_target(vm_program_content ALL
  COMMAND ${CMAKE_COMMAND} -DTARGET_FOLDER=${CMAKE_BINARY_DIR}/bin "-DFOLDERS=${VM_CONTENT_FOLDERS}"
          -P ${CMAKE_SOURCE_DIR}/cmake/linkcontent.cmake
  COMMENT "Linking the program content beside the programs"
  VERBATIM)
# ./run builds just the programs: they bring their content along.
add_dependencies(velamark vm_program_content)
if(TARGET velamark-batch)
  add_dependencies(velamark-batch vm_program_content)
endif()

install(TARGETS velamark RUNTIME DESTINATION bin)
if(TARGET velamark-batch)
  install(TARGETS velamark-batch RUNTIME DESTINATION bin)
endif()

foreach(pair ${VM_CONTENT_FOLDERS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  # Checked when installing, not when configuring: folders may come with a merge.
  install(DIRECTORY "${source}/" DESTINATION ${VM_CONTENT_DESTINATION}/${name} OPTIONAL)
endforeach()

# ---- freedesktop integration ----
# The window icon where no icon theme provides it (a build folder).
target_sources(velamark PRIVATE data/icons/appicon.qrc)
install(FILES data/linux/${VM_APP_ID}.desktop DESTINATION share/applications)
install(FILES data/linux/${VM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES data/linux/velamark-batch.1 DESTINATION share/man/man1)
# Free software under GPL-3.0-or-later: the package says so where Debian looks.
install(FILES data/linux/copyright DESTINATION share/doc/velamark)
install(FILES data/icons/velamark.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${VM_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/hicolor/${size}x${size}/apps/velamark.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VM_APP_ID}.png)
endforeach()

# ---- generators of committed content (run by hand; see each tool's comment) ----
add_executable(makeicons EXCLUDE_FROM_ALL tools/makeicons.cpp)
target_link_libraries(makeicons PRIVATE Qt6::Gui Qt6::Svg)
add_executable(makeframes EXCLUDE_FROM_ALL tools/makeframes.cpp)
target_link_libraries(makeframes PRIVATE Qt6::Gui)
add_executable(makesamples EXCLUDE_FROM_ALL tools/makesamples.cpp)
target_link_libraries(makesamples PRIVATE velamark_core)
add_executable(updatelanguages EXCLUDE_FROM_ALL tools/updatelanguages.cpp)
target_link_libraries(updatelanguages PRIVATE velamark_gui)

# ---- tests that need to know where things are ----
if(TARGET install_test)
  target_compile_definitions(install_test PRIVATE
    VM_CMAKE_COMMAND="${CMAKE_COMMAND}" VM_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()

# ---- the Debian package: cpack -G DEB in the Release build ----
# Installing builds only what is installed, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME velamark)
set(CPACK_PACKAGE_VENDOR "The Velamark developers")
set(CPACK_PACKAGE_CONTACT "The Velamark developers <velamark@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stamps text and picture watermarks onto photos")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop program for photographers and web publishers that stamps visible\n"
  "text and picture watermarks onto photos, one photo with a live preview or\n"
  "whole folders in a batch, and resizes, crops, frames and converts them.\n"
  "It comes with velamark-batch, the same engine as a command without a display.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts and further image and platform plugins are loaded at run time, so no
# library names them.
# The libraries' packages are found by dpkg-shlibdeps and added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velamark.example.org/")
include(CPack)
