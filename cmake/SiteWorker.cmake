# Writes the site's service worker (cmake -P, at build time, once the files
# exist): the installed and on-demand lists, and a cache name made of a hash
# of every listed file, so that each build of the site has its own cache.
#
#   cmake -DSITE_DIR=DIR -DTEMPLATE=web/service-worker.js -DOUTPUT=FILE
#         -DINSTALLED=a,b,... -DON_DEMAND=c,... -P SiteWorker.cmake
string(REPLACE "," ";" installed "${INSTALLED}")
string(REPLACE "," ";" on_demand "${ON_DEMAND}")
set(hashes "")
foreach(name IN LISTS installed on_demand)
  if(name STREQUAL "./")
    continue()  # index.html, listed by its name too
  endif()
  file(SHA256 "${SITE_DIR}/${name}" hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 site_hash "${hashes}")
string(SUBSTRING "${site_hash}" 0 16 SITE_HASH)
# Names without spaces, joined by one: the worker splits them.
list(JOIN installed " " SITE_INSTALLED)
list(JOIN on_demand " " SITE_ON_DEMAND)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
