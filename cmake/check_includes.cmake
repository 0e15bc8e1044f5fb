# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes through "../": such a path leaves the
# include roots that give each library only the folders it may use (see
# zanvik_include_folders), so the layer rule would no longer hold.
# Run as: cmake -DSTAMP=<file> -DSOURCES=<list file> -P check_includes.cmake
file(STRINGS ${SOURCES} files)
set(found "")
foreach(source IN LISTS files)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "an include goes up a folder with \"../\"; name it from its folder "
                      "(\"common/block.h\") instead:${found}")
endif()
file(TOUCH ${STAMP})
