# SPDX-License-Identifier: GPL-3.0-or-later
# Only the Qt host and the few programs that draw with Qt outside it may
# link Qt: the desktop program, the PNG renderer of zanvik-decode
# (zanvik-decode-pictures), the screenshots, the icon tool, the paint and
# list-fill benchmarks (which time the desktop host against bare Qt) and the
# Qt host's tests.
# Configuring fails when any other target links it directly.
set(zanvik_qt_users zanvik_qt zanvik zanvik-decode-pictures zanvik_icon zanvik_screenshots
                    bench_graph_paint bench_list_fill test_qt)

function(zanvik_check_qt_users directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS libraries interface)
      if(library MATCHES "^(zanvik_qt|Qt6::)" AND NOT target IN_LIST zanvik_qt_users)
        message(FATAL_ERROR "${target} links ${library}: only the programs named in "
                            "cmake/qt_users.cmake (and docs/ARCHITECTURE.md) draw with Qt")
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zanvik_check_qt_users(${subdirectory})
  endforeach()
endfunction()
