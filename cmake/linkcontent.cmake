# Links each existing content folder into the build's program folder.
# -DTARGET_FOLDER=<dir> -DFOLDERS="<source>=<name>;..."
foreach(pair ${FOLDERS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  set(link "${TARGET_FOLDER}/${name}")
  # An empty folder that a program made there before gives way to the link.
  if(IS_DIRECTORY "${link}" AND NOT IS_SYMLINK "${link}")
    file(GLOB entries "${link}/*")
    if(NOT entries)
      file(REMOVE_RECURSE "${link}")
    endif()
  endif()
  if(IS_DIRECTORY "${source}" AND NOT EXISTS "${link}" AND NOT IS_SYMLINK "${link}")
    file(MAKE_DIRECTORY "${TARGET_FOLDER}")
    file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
  endif()
endforeach()
