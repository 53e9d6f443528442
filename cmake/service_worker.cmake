# cmake -DTEMPLATE=failsafe-sw.js -DOUT=folder/failsafe-sw.js -DFILES="a|b|..." -P service_worker.cmake
# Writes the service worker with its version: a hash of the files it caches, so that
# any change to any of them makes a new worker, which replaces the old cache.
string(REPLACE "|" ";" files "${FILES}")
set(hashes "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "cannot hash ${file} for the service worker: no such file")
  endif()
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 combined "${hashes}")
string(SUBSTRING "${combined}" 0 16 FAILSAFE_BUILD_VERSION)
configure_file(${TEMPLATE} ${OUT} @ONLY)
