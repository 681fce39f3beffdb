# Installs the program like any desktop program (desktop entry, icons,
# AppStream metadata, man page) and makes the Debian package:
#   cmake --build build --target package   ->  build/sltrades_<version>_amd64.deb
# Only the two programs and their read-only files go into it; the data folder
# is made by the program on first start and no package step touches it.

set(SL_APP_ID cn.shenglan.sltrades)
set(SL_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# PNG icons for the hicolor theme, drawn from the one SVG.
add_executable(sl_rendericon ${CMAKE_CURRENT_LIST_DIR}/rendericon.cpp)
target_link_libraries(sl_rendericon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(sl_rendericon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SL_PACKAGING_OUT})
set(SL_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/icons/${SL_APP_ID}.svg)
set(SL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(SL_ICON_PNGS)
foreach(size ${SL_ICON_SIZES})
  list(APPEND SL_ICON_PNGS ${SL_PACKAGING_OUT}/icons/${size}x${size}/apps/${SL_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${SL_ICON_PNGS}
  COMMAND sl_rendericon ${SL_ICON_SVG} ${SL_PACKAGING_OUT}/icons ${SL_APP_ID} ${SL_ICON_SIZES}
  DEPENDS sl_rendericon ${SL_ICON_SVG}
  COMMENT "Drawing the program icons")

configure_file(${CMAKE_CURRENT_LIST_DIR}/${SL_APP_ID}.metainfo.xml ${SL_PACKAGING_OUT}/${SL_APP_ID}.metainfo.xml @ONLY)
# The man page in English and in Chinese, compressed as Debian keeps them.
set(SL_MAN_PAGES)
foreach(lang en zh_CN)
  set(page ${SL_PACKAGING_OUT}/man/${lang}/sltrades-admin.1)
  set(source ${CMAKE_CURRENT_LIST_DIR}/sltrades-admin.1)
  if(NOT lang STREQUAL "en")
    set(source ${CMAKE_CURRENT_LIST_DIR}/sltrades-admin.${lang}.1)
  endif()
  configure_file(${source} ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND gzip -9nfk ${page} DEPENDS ${page})
  list(APPEND SL_MAN_PAGES ${page}.gz)
endforeach()
add_custom_target(sl_packaging_files ALL DEPENDS ${SL_ICON_PNGS} ${SL_MAN_PAGES})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${SL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${SL_PACKAGING_OUT}/${SL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${SL_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${SL_PACKAGING_OUT}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${SL_PACKAGING_OUT}/man/en/sltrades-admin.1.gz DESTINATION share/man/man1)
install(FILES ${SL_PACKAGING_OUT}/man/zh_CN/sltrades-admin.1.gz DESTINATION share/man/zh_CN/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sltrades.ini.example DESTINATION share/doc/sltrades)

set(SL_PACKAGE_MAINTAINER "晟澜软件 <sltrades@localhost>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME sltrades)
set(CPACK_PACKAGE_VENDOR "晟澜软件")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Toy trading management (晟澜玩具贸易管理)")
set(CPACK_PACKAGE_DESCRIPTION
  "Desktop system for a toy trading company: sample catalogue with pictures, suppliers,
customers, quotations, customer orders, shipments and their papers, report templates
and spreadsheet export, and the administrator's tools (sltrades-admin).
The whole interface is in Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the Chinese font and
# Qt's own Chinese texts; pg_dump / pg_restore for backups of a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
include(CPack)
