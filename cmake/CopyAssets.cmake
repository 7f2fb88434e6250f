# cmake -DFROM=<source assets> -DTO=<build assets> -DLIST=<list file> -P CopyAssets.cmake
# Copies the source assets into the build's resource folder (changed files only), leaving out the
# templates (*.in) that configure_file turns into files of their own. The list file names what
# was copied; a file copied last time whose source is gone is removed, so the build (and an
# install of it) holds no asset the sources no longer have.
file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
list(FILTER files EXCLUDE REGEX "\\.in$")
if(EXISTS ${LIST})
  file(STRINGS ${LIST} previous)
  foreach(file ${previous})
    if(NOT file IN_LIST files)
      file(REMOVE ${TO}/${file})
    endif()
  endforeach()
endif()
foreach(file ${files})
  get_filename_component(dir ${TO}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${FROM}/${file} ${TO}/${file} ONLY_IF_DIFFERENT)
endforeach()
list(JOIN files "\n" text)
file(WRITE ${LIST} "${text}\n")
